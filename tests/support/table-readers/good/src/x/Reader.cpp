// A layout, read through the table reader; SplitLines(text) in a comment is no call.
TableLayout Layout() {
    TableLayout layout;
    layout.name = "listed table";
    return layout;
}
double MyLeadingNumber(const std::string& s);
