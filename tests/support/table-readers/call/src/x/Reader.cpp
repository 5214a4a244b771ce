// A reader that splits its lines itself.
void Read(const std::string& text) {
    for (const std::string& line : SplitLines(text)) Use(line);
}
