# The Qt and GoogleTest headers that most units include, compiled once per
# library or test binary instead of once per source file: parsing them is
# most of the front end's work on a small unit. A target of fewer than four
# units goes without.
#   zx_precompile_headers(TARGET DATA|WIDGETS|TESTS|WIDGET_TESTS)
# DATA for the libraries without widgets, WIDGETS for the window libraries,
# TESTS and WIDGET_TESTS for the test binaries (WIDGET_TESTS also QTest).
# ZX_PCH=OFF compiles every unit on its own headers only, which shows a
# missing include that the precompiled set would hide.
option(ZX_PCH "Precompile the common Qt and GoogleTest headers" ON)

set(zx_pch_data
  <algorithm> <functional> <memory> <vector>
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList>)
set(zx_pch_widgets ${zx_pch_data}
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHeaderView> <QKeyEvent> <QLabel>
  <QLineEdit> <QListWidget> <QMenu> <QPainter> <QPlainTextEdit> <QPushButton> <QScreen>
  <QTabWidget> <QTimer> <QToolButton> <QTreeWidget> <QVBoxLayout>)
set(zx_pch_tests ${zx_pch_widgets} <gtest/gtest.h> <QBuffer> <QTemporaryDir>)
set(zx_pch_widget_tests ${zx_pch_tests} <QTest>)

function(zx_precompile_headers target kind)
  if(NOT ZX_PCH)
    return()
  endif()
  # Making the precompiled file takes as long as some four units take to
  # parse those headers themselves: a target of fewer units builds quicker
  # without it.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources units)
  if(units LESS 4)
    return()
  endif()
  string(TOLOWER ${kind} kind)
  target_precompile_headers(${target} PRIVATE ${zx_pch_${kind}})
endfunction()
