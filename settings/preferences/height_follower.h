#pragma once
// Calls back with a widget's height each time the widget is resized.
#include <functional>

class QWidget;

// The follower lives as long as the widget.
void FollowHeight(QWidget* widget, std::function<void(int height)> resized);
