// A registry that lists another layout.
ReaderEntry e;
e.layout = "other list";
