/*
 * Draws a console over the lower 45% of the screen and runs the lines typed into it. Enter in
 * Draw's input field hands the line to Submit, which echoes it, adds it to the history and passes
 * it to the runner; Append splits the echo and the answer into the lines that Draw shows.
 * HistoryCallback runs inside the input field's call and swaps the text for older lines.
 */
#include "render/ConsoleOverlay.h"

#include <imgui.h>

#include <cstring>

namespace cr::render {

void ConsoleOverlay::Append(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        // A trailing newline adds no blank line, but an inner one is kept: "a\n\nb" gives "a", ""
        // and "b", while "a\n" gives just "a".
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start || end < text.size()) output_.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    while (output_.size() > kMaxOutput) output_.pop_front();
    scrollDown_ = true;
}

void ConsoleOverlay::Submit(const std::string& line) {
    if (line.empty()) return;
    Append("> " + line);
    // Only a repeat of the latest line is dropped; an older duplicate is stored again.
    if (history_.empty() || history_.back() != line) history_.push_back(line);
    historyPos_ = -1;
    if (run_) {
        std::string answer = run_(line);
        if (!answer.empty()) Append(answer);
    } else {
        Append("error: no console in this build");
    }
}

int ConsoleOverlay::HistoryCallback(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<ConsoleOverlay*>(data->UserData);
    if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory || self->history_.empty()) return 0;
    int n = int(self->history_.size());
    int& pos = self->historyPos_;
    // -1 means no history line is shown. With three lines, Up gives 2, 1, 0 and stays at 0; Down
    // from 2 returns to -1, which leaves the field empty.
    if (data->EventKey == ImGuiKey_UpArrow) pos = pos < 0 ? n - 1 : std::max(0, pos - 1);
    else if (data->EventKey == ImGuiKey_DownArrow && pos >= 0) pos = pos + 1 < n ? pos + 1 : -1;
    data->DeleteChars(0, data->BufTextLen);
    if (pos >= 0) data->InsertChars(0, self->history_[size_t(pos)].c_str());
    return 0;
}

void ConsoleOverlay::Draw() {
    if (!open_) return;
    ImGuiIO& io = ImGui::GetIO();
    float h = io.DisplaySize.y * 0.45f;
    ImGui::SetNextWindowPos(ImVec2(0, io.DisplaySize.y - h));
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x, h));
    ImGui::SetNextWindowBgAlpha(0.8f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Console", nullptr, flags)) {
        float footer = ImGui::GetFrameHeightWithSpacing();
        // A negative height leaves that much room below the child, here for the input line.
        ImGui::BeginChild("output", ImVec2(0, -footer), false);
        for (const std::string& line : output_) {
            bool err = line.rfind("error:", 0) == 0;
            if (err) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 120, 110, 255));
            ImGui::TextUnformatted(line.c_str());
            if (err) ImGui::PopStyleColor();
        }
        if (scrollDown_) ImGui::SetScrollHereY(1.f);
        scrollDown_ = false;
        ImGui::EndChild();
        ImGui::PushItemWidth(-1);
        if (focus_) ImGui::SetKeyboardFocusHere();
        focus_ = false;
        if (ImGui::InputText("##line", buffer_, sizeof buffer_,
                             ImGuiInputTextFlags_EnterReturnsTrue |
                                 ImGuiInputTextFlags_CallbackHistory,
                             &ConsoleOverlay::HistoryCallback, this)) {
            std::string line = buffer_;
            // The key that opens the console must not end up in the line.
            std::erase(line, '`');
            buffer_[0] = 0;
            Submit(line);
            // Enter takes the focus from the field, so the next frame gives it back.
            focus_ = true;
        }
        ImGui::PopItemWidth();
    }
    ImGui::End();
}

}  // namespace cr::render
