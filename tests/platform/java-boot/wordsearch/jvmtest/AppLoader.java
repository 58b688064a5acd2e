// Loads the host's classes the way an Android application does: through their own class
// loader, not the system one, and with that loader as the main thread's context loader.
// Loading CPPInterface loads the game's native library (JNI_OnLoad runs).
package wordsearch.jvmtest;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

public final class AppLoader {
    private AppLoader() {}

    public static ClassLoader start(String appClassDir) throws Exception {
        URL[] urls = {new File(appClassDir).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(urls, AppLoader.class.getClassLoader());
        Thread.currentThread().setContextClassLoader(loader);
        Class.forName("com.tarnwick.util.CPPInterface", true, loader);
        return loader;
    }
}
