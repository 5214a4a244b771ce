// A layout the damage sweep does not know.
TableLayout Layout() {
    TableLayout layout;
    layout.name = "orphan list";
    return layout;
}
