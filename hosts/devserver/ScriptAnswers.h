// The request API as the development server plays it: the six activity scripts the
// client posts to, each answered from one JSON file of a folder ("get_ad_controll.php"
// from "get_ad_controll.json"). A request body is unscrambled with the request key and
// read as JSON, so what the client sent can be shown; the answer is the file's text as
// it is on disk, scrambled with the response key. Files are read for every request, so
// an edited answer is served at once. Safe to use from several threads.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct RequestScript {
    int32_t requestType;     // the type of the request posted to it
    std::string scriptPath;  // its entry in PROTOCOL_NAMES, "/activity/get_ad_activity.php"
    std::string answerFile;  // "get_ad_activity.json"
};

class ScriptAnswers {
public:
    struct Answer {
        int status = 200;
        std::string body;     // scrambled
        Json::Value request;  // the unscrambled request; null when it did not read
        std::string note;     // what went wrong, or what the developer should know
    };

    ScriptAnswers(const std::string& folder, const std::string& requestKey,
                  const std::string& responseKey);
    // False when the folder does not exist.
    bool valid() const { return !folder_.empty(); }
    const std::string& folder() const { return folder_; }

    // The scripts of the message manager's six activity requests.
    static const std::vector<RequestScript>& scripts();

    // 200 with the scrambled answer; 400 when the body does not unscramble to a JSON
    // object under the request key; 404 when the folder has no answer for the script;
    // 500 when the answer file is not a JSON object.
    Answer answer(const RequestScript& script, const std::string& body) const;

    // "" when the script's answer file reads as a JSON object, else what is wrong.
    std::string problemWith(const RequestScript& script) const;

    // RC4 over `data` with `key` from the start of the key stream.
    static std::string scramble(const std::string& key, const std::string& data);

private:
    // The answer file's text and its value, or false with the reason (`missing` set when
    // there is no such file).
    bool readAnswer(const RequestScript& script, std::string& text, Json::Value& value,
                    std::string& why, bool& missing) const;

    std::string folder_;
    std::string requestKey_;
    std::string responseKey_;
};

}  // namespace devserver
