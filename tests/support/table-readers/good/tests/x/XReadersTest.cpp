// Registers the layout name that Layout() in Reader.cpp sets, "listed table".
ReaderEntry e;
e.layout = "listed table";
