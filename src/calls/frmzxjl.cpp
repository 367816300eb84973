/*
 * Lists the enquiry notes of one day, with that day's count. The day box's text decides what is
 * shown: zxlist parses it, reads that day's notes and refills the list. The buttons set the box to
 * today or step it by one day, then reload. The event filter on the box reloads on Enter and warns
 * when focus leaves with a date that does not parse.
 */
#include "calls/frmzxjl.h"

#include "app/connection.h"
#include "app/framewindow.h"
#include "app/module1.h"
#include "calls/callactions.h"
#include "customers/cardwidgets.h"
#include "db/dates.h"
#include "platform/dateformats.h"
#include "platform/msgbox.h"
#include "platform/units.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Shown whenever the day box does not parse as a date.
const QString kBadDate = QStringLiteral("非法日期");

// The day typed into the box, when it is one.
std::optional<QDate> dayOf(const QString& text)
{
    // Any time part is ignored; only a valid date is returned.
    const auto parsed = db::parseDateTime(text.trimmed());
    if (!parsed || !parsed->date().isValid())
        return std::nullopt;
    return parsed->date();
}

} // namespace

frmzxjl::frmzxjl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmzxjl"));
    setWindowTitle(QStringLiteral("咨询记录"));
    auto* grid = new QGridLayout(this);
    QFont bold = font();
    bold.setBold(true);
    auto* dayCaption = new QLabel(QStringLiteral("来电记录:"), this);
    dayCaption->setObjectName(QStringLiteral("Label1"));
    tvDay = new QLineEdit(this);
    tvDay->setObjectName(QStringLiteral("tvDay"));
    tvDay->setFont(bold);
    // Needed so that eventFilter sees the box's key and focus events.
    tvDay->installEventFilter(this);
    auto* countCaption = new QLabel(QStringLiteral("当天总共来电:"), this);
    countCaption->setObjectName(QStringLiteral("Label1"));
    ldian = new QLabel(this);
    ldian->setObjectName(QStringLiteral("ldian"));
    ldian->setFont(bold);
    ListView3 = new QTreeWidget(this);
    ListView3->setObjectName(QStringLiteral("ListView3"));
    ListView3->setRootIsDecorated(false);
    ListView3->setSelectionBehavior(QAbstractItemView::SelectRows);
    image12 = customers::ui::pictureButton(this, "image12", QStringLiteral("当天"));
    image14 = customers::ui::pictureButton(this, "image14", QStringLiteral("上一天"));
    image16 = customers::ui::pictureButton(this, "image16", QStringLiteral("下一天"));
    command1 = customers::ui::pictureButton(this, "command1", QStringLiteral("关闭"));
    grid->addWidget(dayCaption, 0, 0);
    grid->addWidget(tvDay, 0, 1);
    grid->addWidget(countCaption, 0, 2);
    grid->addWidget(ldian, 0, 3);
    grid->addWidget(ListView3, 1, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {image12, image14, image16, command1})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 4);
    app::useFrameBanner(this, grid);
    connect(image12, &QToolButton::clicked, this, [this] { image12_Click(); });
    connect(image14, &QToolButton::clicked, this, [this] { image14_Click(); });
    connect(image16, &QToolButton::clicked, this, [this] { image16_Click(); });
    connect(command1, &QToolButton::clicked, this, [this] { command1_Click(); });
    resize(platform::twipsToPixels(6405), platform::twipsToPixels(5985));
    Form_Load();
}

void frmzxjl::Form_Load()
{
    tvDay->setText(platform::shortDateText(QDate::currentDate()));
    zxlist();
}

void frmzxjl::zxlist()
{
    ListView3->clear();
    // clear() removes only the rows, so the headers and widths are set again on each reload.
    ListView3->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("咨询号码"), QStringLiteral("来电时间"),
                                QStringLiteral("来电描述")});
    // Widths in twips, in column order.
    const int widths[] = {500, 1500, 2000, 2500};
    for (int c = 0; c < 4; ++c)
        ListView3->header()->resizeSection(c, platform::twipsToPixels(widths[c]));
    const auto day = dayOf(tvDay->text());
    // A bad day or a failed connection leaves only the headers.
    if (!day || !app::OpenConnChecked())
        return;
    const auto notes = calls::enquiriesOfDay(*app::shared().Conn, *day);
    app::CloseConn();
    if (!notes) {
        platform::MsgBox(QStringLiteral("咨询记录读取失败，请稍后再试。\n") + notes.error().message,
                         platform::vbExclamation);
        return;
    }
    // The count of the loaded notes, in the order the query returned them.
    ldian->setText(QString::number(notes->size()));
    int n = 0;
    for (const calls::Enquiry& e : *notes) {
        // Numbers the rows from 1; the tree owns each item.
        new QTreeWidgetItem(ListView3, {QString::number(++n), e.number, e.when, e.note});
    }
}

bool frmzxjl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tvDay) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                tvDay_KeyPress(key);
                // Enter is consumed, so the line edit does not handle it as well.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Focus-out is only observed and is still passed on.
            tvDay_LostFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmzxjl::tvDay_KeyPress(int key)
{
    // Only Enter reloads; eventFilter calls this for no other key.
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    if (!dayOf(tvDay->text())) {
        platform::MsgBox(kBadDate, platform::vbOKOnly);
        return;
    }
    zxlist();
}

void frmzxjl::tvDay_LostFocus()
{
    // Only warns; the list is not reloaded, and the bad text is kept.
    if (!dayOf(tvDay->text()))
        platform::MsgBox(kBadDate, platform::vbOKOnly);
}

void frmzxjl::stepDay(int days)
{
    const auto day = dayOf(tvDay->text());
    if (!day) {
        platform::MsgBox(kBadDate, platform::vbOKOnly);
        return;
    }
    // addDays crosses month and year ends, so the day after a month's last day is the next month's
    // first.
    tvDay->setText(platform::shortDateText(day->addDays(days)));
    zxlist();
}

void frmzxjl::image12_Click()
{
    tvDay->setText(platform::shortDateText(QDate::currentDate()));
    zxlist();
}

void frmzxjl::image14_Click()
{
    stepDay(-1);
}

void frmzxjl::image16_Click()
{
    stepDay(1);
}

void frmzxjl::command1_Click()
{
    close();
}
