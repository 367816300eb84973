#pragma once
// The main window's menu bar on a small screen.
class QMenuBar;

namespace mainwin {

// Keeps every top menu of the bar in sight. Where the captions need more
// room than the bar has (13 top menus on a 1024-pixel screen), they are
// drawn condensed, narrower at the same height, down to 70 per cent,
// instead of the last ones being folded away behind an overflow button.
void fitMenuBar(QMenuBar* bar);

} // namespace mainwin
