// The launch's GL-free half as a host may have it done: on a thread of its own while the
// GL thread comes to the launch, which waits for it, once for the process; and not at
// all with the framework's start-up. One process, one launch: the steps run in order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>

#include "app/GameApplication.h"
#include "app/LaunchPreparation.h"
#include "app/NativeEntry.h"
#include "engine/platform/FileUtils.h"
#include "puzzle/GameConfigs.h"
#include "storage/DBController.h"
#include "support/TempDir.h"

namespace {

TEST(LaunchPreparation, RunsOnceWhileTheLaunchWaitsAndNotForTheFrameworkStartUp) {
    TempDir dataDir;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    ASSERT_TRUE(files->setWritablePath(dataDir.path()));
    files->setAssetsRoot(WORDSEARCH_ASSETS_DIR);

    GameApplication::setFrameworkStartUp(true);
    nativePrepareLaunch();
    EXPECT_TRUE(GameConfigs::getInstance()->getSubjects().empty())
        << "the framework's start-up reads no game data";
    GameApplication::setFrameworkStartUp(false);

    // A host's thread prepares while the GL thread reaches the launch at the same time.
    std::thread host(nativePrepareLaunch);
    LaunchPreparation::ensureDone();
    const size_t subjects = GameConfigs::getInstance()->getSubjects().size();
    EXPECT_GT(subjects, 0u) << "the launch goes on with the catalogue read";
    EXPECT_EQ(access((dataDir.path() + "/" + DBController::kFileName).c_str(), F_OK), 0)
        << "and the records' database opened";
    const KeptPuzzleStore* store = &LaunchPreparation::keptPuzzleStore();
    host.join();

    nativePrepareLaunch();
    LaunchPreparation::ensureDone();
    EXPECT_EQ(&LaunchPreparation::keptPuzzleStore(), store) << "done once for the process";
    EXPECT_EQ(GameConfigs::getInstance()->getSubjects().size(), subjects);
}

}  // namespace
