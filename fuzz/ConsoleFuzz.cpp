// The console's line parser and the number parsers every command's arguments go through: any
// bytes split into commands and words without a crash, and a word a parser accepts is a finite
// number that prints back as one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    for (const cr::Console::Args& command : cr::Console::Parse(script)) {
        if (command.empty()) std::abort();  // an empty command is never queued
        for (const std::string& word : command) {
            double d;
            if (cr::ParseDouble(word, d) && !std::isfinite(d)) std::abort();
            // Every whole number is a number too, and the same one.
            long l;
            if (cr::ParseLong(word, l) && (!cr::ParseDouble(word, d) || (std::labs(l) < (1l << 53) && d != double(l))))
                std::abort();
        }
    }
    // A console runs the script line by line: unknown commands are errors, nothing more.
    static std::ostringstream sink;
    static cr::Console console(sink);
    static bool registered = false;
    if (!registered) {
        registered = true;
        console.Register("echo", "echo WORDS", [](const cr::Console::Args& a) {
            cr::Json j = cr::Json::array();
            for (const auto& w : a) j.push_back(w);
            // Words are the player's bytes: any of them must print as JSON.
            if (cr::Json::parse(cr::DumpJson(j), nullptr, false).is_discarded()) std::abort();
            return std::string();
        });
    }
    std::string line = "echo " + script;
    console.RunNow(line);
    console.RunNow(script);
    sink.str("");
    return 0;
}
