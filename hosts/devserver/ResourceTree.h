// The resource tree the development server serves: a folder whose files are the remote
// resources by their resource path ("audio_ogg/btn-click.ogg"). The URL of a path is the
// client's: the resource server's base, then "update_dir/<dir>_<version>/" for the
// directories that carry a version, then the path. Each top-level directory has the two
// manifests; one missing from the folder is made from the tree's files as a request
// asks for it, so a file changed on disk changes the served manifests at once. Nothing
// outside the folder is ever read: a path that is not plainly relative, or that leads out
// of the folder through a link, is refused. Safe to use from several threads.
#pragma once

#include <string>

namespace devserver {

class ResourceTree {
public:
    enum class Outcome {
        Served,     // a file of the tree
        Generated,  // a manifest made from the tree
        NotFound,   // no such file, or a URL the client would not ask for
        Refused,    // a path that does not stay inside the tree
    };

    struct Answer {
        Outcome outcome = Outcome::NotFound;
        std::string resourcePath;  // the path the URL names, when it names one
        std::string data;          // the body of Served and Generated
        std::string note;          // why a path was not served, or what a manifest skipped
    };

    // `root` must be an existing folder; false from valid() otherwise.
    explicit ResourceTree(const std::string& root);
    bool valid() const { return !root_.empty(); }
    const std::string& root() const { return root_; }

    // What to answer for the part of a request target after the resource server's base,
    // percent-escapes still in it.
    Answer answer(const std::string& urlPath) const;

    // The manifests of a top-level directory as they are made when the tree holds none:
    // every regular file below it except the two manifests, by resource path, and as
    // version the MD5 digest of that list.
    std::string makeFilesMD5(const std::string& dir, std::string* skipped = nullptr) const;
    static std::string makeAllMD5(const std::string& filesMD5);

    // The resource path that a decoded, plainly relative URL path (after the resource
    // base) names: "update_dir/blackjack_100/blackjack/x" names "blackjack/x"; false with
    // the reason for a URL the client would not ask for.
    static bool resourcePathOf(const std::string& urlPath, std::string& path, std::string& why);

private:
    enum class Kind { File, Directory };
    // The canonical path of `path` when it is a file (or directory) of that kind inside
    // the tree; otherwise false with `failure` NotFound, or Refused when it resolves to
    // somewhere outside.
    bool locate(const std::string& path, Kind kind, std::string& file, Outcome& failure) const;

    std::string root_;  // canonical, without a trailing "/"
};

}  // namespace devserver
