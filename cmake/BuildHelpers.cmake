# Precompiled headers and the flags of test and bench code, used by src/, tests/ and bench/.

# The standard headers most window and test files include.
set(NEBW_PCH_STD <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <stdexcept> <string> <utility> <vector>)
# The Qt headers most window files include.
set(NEBW_PCH_QT <QAction> <QApplication> <QCheckBox> <QComboBox> <QDir> <QEvent> <QFont> <QFrame>
    <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QMenuBar> <QMouseEvent> <QPainter> <QPixmap>
    <QPushButton> <QRadioButton> <QString> <QTimer> <QToolButton> <QWidget>)
set(NEBW_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# nebw_precompile(<target> [QT] [TEST]): the target's files see the standard headers, and with QT
# the Qt headers, with TEST GoogleTest's, through one precompiled header. Each target makes its
# own: the test targets are compiled with other flags than the libraries.
function(nebw_precompile target)
  if(NOT NEBW_PCH)
    return()
  endif()
  cmake_parse_arguments(PCH "QT;TEST" "" "" ${ARGN})
  set(headers ${NEBW_PCH_STD})
  if(PCH_QT)
    list(APPEND headers ${NEBW_PCH_QT})
  endif()
  if(PCH_TEST)
    list(APPEND headers ${NEBW_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# nebw_test_code(<target> [PROGRAM] [UNITS]): with NEBW_QUICK_TEST_CODE, the target's own files are
# compiled without optimisation, and a test PROGRAM is linked at a fixed address. The code under
# test comes from the libraries, built with the build type's flags.
# A test program of UNITS is compiled eight files to a unit (each file's text included in turn);
# each file's tests and helpers live in namespace nebw::NEBW_UNIT, a name of the file's own in a
# unit, so that the helpers of two files never meet. Outside a unit build the name is one for all.
function(nebw_test_code target)
  cmake_parse_arguments(TC "PROGRAM;UNITS" "" "" ${ARGN})
  if(NOT NEBW_QUICK_TEST_CODE)
    if(TC_UNITS)
      target_compile_definitions(${target} PRIVATE NEBW_UNIT=tests)
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -O0)
  if(TC_PROGRAM)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(TC_UNITS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8
                          UNITY_BUILD_UNIQUE_ID NEBW_UNIT)
  endif()
endfunction()
