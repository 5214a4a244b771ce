# Fails when a window header (src/<folder>/ui/*.h) declares a public data member that holds a widget:
# a pointer to a Qt widget class or to a class here derived from one, directly or in a container
# (ControlArray<QLabel*, 12>, std::map<int, QLabel*>, QPointer<QLabel>). A window keeps its controls
# to itself; tests reach them by their object names, other windows through the model's records.
#
# Headers of the window kit (core/ui/) are not scanned: the kit builds controls, not windows.
# ROOT: the source tree (src/); ALLOWED: a file of headers relative to ROOT, one a line ('#' starts a
# comment), not yet done. The list may only shrink: a listed header that no longer has a public
# widget, or no longer exists, fails the check too, so that it leaves the list.
# Members are the lines at the class's own brace level in a public part (a struct's parts are
# public until one says otherwise) that call nothing: a line with '(' or ')', or inside a declaration's parentheses, is a function's.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<src folder> [-DALLOWED=<list>] -P CheckPublicWidgets.cmake")
endif()
cmake_policy(SET CMP0007 NEW)
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# A file's lines as a CMake list: ';' and brackets stand for themselves in no list, so they become
# words first (the check only needs to see them, not keep them).
function(read_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "<semi>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(types "QWidget|QDialog|QMainWindow|QFrame|QLabel|QLineEdit|QTextEdit|QPlainTextEdit|QTextBrowser|QComboBox"
          "QFontComboBox|QCheckBox|QRadioButton|QPushButton|QToolButton|QAbstractButton|QCommandLinkButton"
          "QListWidget|QListView|QTableWidget|QTableView|QTreeWidget|QTreeView|QAbstractItemView"
          "QAbstractScrollArea|QScrollArea|QScrollBar|QSlider|QAbstractSlider|QDial|QSpinBox|QDoubleSpinBox"
          "QAbstractSpinBox|QDateEdit|QTimeEdit|QDateTimeEdit|QProgressBar|QGroupBox|QMenu|QMenuBar|QTabWidget"
          "QTabBar|QStackedWidget|QSplitter|QStatusBar|QToolBar|QToolBox|QDockWidget|QDialogButtonBox"
          "QMessageBox|QFileDialog|QInputDialog|QProgressDialog|QColorDialog|QFontDialog|QGraphicsView"
          "QCalendarWidget|QLCDNumber|QRubberBand|QSizeGrip|QSplashScreen|QKeySequenceEdit")
list(JOIN types "|" types)

# The classes here that derive from a widget class, to a fixed point (a class of a class of QFrame).
file(GLOB_RECURSE headers "${ROOT}/*.h")
set(class_lines "")
foreach(h IN LISTS headers)
  file(STRINGS "${h}" found REGEX "^ *class [A-Za-z0-9_]+( final)? *:[^;{]*public ")
  list(APPEND class_lines ${found})
endforeach()
set(own "")
foreach(round RANGE 4)
  set(grown FALSE)
  foreach(line IN LISTS class_lines)
    string(REGEX REPLACE "^ *class ([A-Za-z0-9_]+).*$" "\\1" name "${line}")
    list(FIND own "${name}" known)
    if(known EQUAL -1 AND line MATCHES ":[^{]*public +(${types})([^A-Za-z0-9_]|$)")
      list(APPEND own "${name}")
      string(APPEND types "|${name}")
      set(grown TRUE)
    endif()
  endforeach()
  if(NOT grown)
    break()
  endif()
endforeach()
set(widget "(^|[^A-Za-z0-9_])(${types}) *(\\*|>)")

set(allowed "")
if(ALLOWED)
  file(STRINGS "${ALLOWED}" rows)
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "#.*$" "" row "${row}")
    string(STRIP "${row}" row)
    if(row)
      list(APPEND allowed "${row}")
    endif()
  endforeach()
endif()

file(GLOB_RECURSE windows RELATIVE "${ROOT}" "${ROOT}/*.h")
list(FILTER windows INCLUDE REGEX "(^|/)ui/[^/]+\\.h$")
# The window kit (core/ui/) builds no window: its records carry a window's box to the kit's checks.
list(FILTER windows EXCLUDE REGEX "^core/ui/")
list(SORT windows)
set(report "")
set(open_headers "")
set(open_members 0)
foreach(rel IN LISTS windows)
  read_lines("${ROOT}/${rel}" lines)
  set(inside FALSE)
  set(depth 0)
  set(parens 0)
  set(part "")
  set(members "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" line "${line}")
    if(NOT inside)
      if(line MATCHES "^(class|struct) [A-Za-z0-9_]+" AND NOT line MATCHES "<semi> *$")
        set(inside TRUE)
        set(depth 0)
        set(part private)
        if(line MATCHES "^struct")
          set(part public)
        endif()
      else()
        continue()
      endif()
    elseif(depth EQUAL 1 AND line MATCHES "^ *(public|protected|private)( +[A-Za-z_]+)? *:")
      string(REGEX REPLACE "^ *([a-z]+).*$" "\\1" part "${line}")
    elseif(depth EQUAL 1 AND parens EQUAL 0 AND part STREQUAL "public" AND NOT line MATCHES "[()]"
           AND NOT line MATCHES "^ *(using|typedef|friend|template) " AND line MATCHES "${widget}")
      # The member's name: the last word before its initialiser or the end of the declaration.
      string(REGEX REPLACE "( *=.*| *\\{.*| *<semi>.*)$" "" decl "${line}")
      string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" name "${decl}")
      list(APPEND members "${name}")
    endif()
    string(REGEX MATCHALL "\\{" opens "${line}")
    string(REGEX MATCHALL "\\}" closes "${line}")
    list(LENGTH opens o)
    list(LENGTH closes c)
    math(EXPR depth "${depth} + ${o} - ${c}")
    # A declaration's parameters may run over several lines: those lines are no members.
    string(REGEX MATCHALL "\\(" opens "${line}")
    string(REGEX MATCHALL "\\)" closes "${line}")
    list(LENGTH opens o)
    list(LENGTH closes c)
    math(EXPR parens "${parens} + ${o} - ${c}")
    if(depth EQUAL 0 AND c GREATER 0)
      set(inside FALSE)
    endif()
  endforeach()

  list(FIND allowed "${rel}" listed)
  list(LENGTH members n)
  if(n GREATER 0 AND listed EQUAL -1)
    list(JOIN members ", " names)
    string(APPEND report "  ${rel}: ${names}\n")
  elseif(n GREATER 0)
    list(APPEND open_headers "${rel}")
    math(EXPR open_members "${open_members} + ${n}")
  elseif(NOT listed EQUAL -1)
    string(APPEND report "  ${rel}: listed as not yet done, but it has no public widget: take it off the list\n")
  endif()
endforeach()
foreach(rel IN LISTS allowed)
  if(NOT EXISTS "${ROOT}/${rel}")
    string(APPEND report "  ${rel}: listed as not yet done, but there is no such header: take it off the list\n")
  endif()
endforeach()

if(report)
  message(FATAL_ERROR "A window keeps its controls private (tests find them by object name):\n${report}")
endif()
list(LENGTH windows count)
list(LENGTH open_headers open)
message(STATUS "${count} window headers; public widget members only in the ${open} listed headers "
               "(${open_members} members)")
