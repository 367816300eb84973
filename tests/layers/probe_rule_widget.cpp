// A rule that builds a widget.
#include <QWidget>

int probe()
{
    QWidget w;
    return w.width();
}
