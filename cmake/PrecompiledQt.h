// The Qt headers that most window files parse, for the targets that see Qt at all: the engine's
// targets have no Qt on their include path and get nothing from here.
#pragma once

#if __has_include(<QtWidgets/QWidget>)
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>
#endif
