#pragma once
// The in-game console (back-quote key): a line editor over the game, with the answers of the
// commands above it and the previous lines on the up and down keys. Drawn with ImGui. Private
// to render/.
#include <deque>
#include <functional>
#include <string>
#include <vector>

struct ImGuiInputTextCallbackData;

namespace cr::render {

class ConsoleOverlay {
public:
    using Runner = std::function<std::string(const std::string&)>;
    void SetRunner(Runner run) { run_ = std::move(run); }
    void Toggle() {
        open_ = !open_;
        focus_ = open_;
    }
    bool open() const { return open_; }
    /// Inside an ImGui frame.
    void Draw();
    /// Runs one line as if typed (and keeps it in the history).
    void Submit(const std::string& line);
    const std::deque<std::string>& output() const { return output_; }

private:
    static constexpr size_t kMaxOutput = 300;
    static int HistoryCallback(ImGuiInputTextCallbackData* data);
    void Append(const std::string& text);

    Runner run_;
    bool open_ = false, focus_ = false, scrollDown_ = false;
    char buffer_[512] = {};
    std::deque<std::string> output_;
    std::vector<std::string> history_;
    int historyPos_ = -1;
};

}  // namespace cr::render
