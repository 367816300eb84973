/*
 * Fills a read-only table with the delivery-list rows and prints them as a ruled report: a header
 * band of captions, then one detail band per row, with as many bands per page as the page height
 * allows. setRows keeps the rows in m_rows, and PrintReport reads them from there, so rows must be
 * set before printing. PrintReport saves the shared printer's font and origin, prints and ends the
 * document, then puts the saved settings back whether or not the job was accepted.
 */
#include "delivery/DataReport2.h"

#include "platform/msgbox.h"
#include "platform/printing.h"
#include "platform/units.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Used for both the viewer's column heads and the printed header band, in the same order as
// fieldText's fields 0 to 5.
const char* const kCaptions[6] = {"下单时间", "客户地址", "片区", "电话", "商品", "数量"};

// The vertical ruling lines between the detail boxes, and the rules' right end.
constexpr int kRules[] = {0, 1560, 6350, 7215, 9125, 10170, 10890};

// Maps a field index to the row's value in caption order; any index above 4 yields the quantity.
QString fieldText(const delivery::DeliveryListRow& row, int field)
{
    switch (field) {
    case 0: return row.time;
    case 1: return row.address;
    case 2: return row.district;
    case 3: return row.phone;
    case 4: return row.product;
    default: return row.num;
    }
}

// What fits into a box of `width` twips: a text box cuts off what runs past
// its right edge.
QString fitted(const platform::Printer& printer, const QString& text, int width)
{
    QString out = text;
    // Drops one character at a time from the end until the text fits, so a box too narrow for even
    // one character gets an empty string.
    while (!out.isEmpty() && printer.textWidth(out) > width)
        out.chop(1);
    return out;
}

// Sets both coordinates before each text, so no text depends on where the previous one left the
// position.
void printAt(platform::Printer& printer, int x, int y, const QString& text)
{
    printer.setCurrentX(x);
    printer.setCurrentY(y);
    printer.print(text, false);
}

} // namespace

// The detail boxes sit between the rules in kRules. For example, the second box runs from 1605 to
// 6345, inside the rules at 1560 and 6350.
const DataReport2::Field DataReport2::kHeads[6] = {{210, 1300}, {2640, 3600}, {6510, 700},
                                                   {7860, 1200}, {9345, 800},  {10245, 600}};
const DataReport2::Field DataReport2::kDetails[6] = {{60, 1455},   {1605, 4740}, {6360, 750},
                                                     {7320, 1800}, {9135, 990},  {10245, 600}};

DataReport2::DataReport2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DataReport2"));
    setWindowTitle(QStringLiteral("列表打印"));

    Section1 = new QTableWidget(this);
    Section1->setObjectName(QStringLiteral("Section1"));
    Section1->setColumnCount(6);
    QStringList heads;
    for (const char* caption : kCaptions)
        heads.append(QString::fromUtf8(caption));
    Section1->setHorizontalHeaderLabels(heads);
    Section1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Section1->verticalHeader()->hide();
    // Each viewer column is as wide as the gap to the next detail box's left edge, and the last
    // column takes its own width. For example, column 0 is 1605 - 60 = 1545 twips.
    for (int i = 0; i < 6; ++i)
        Section1->setColumnWidth(i, platform::twipsToPixels(i + 1 < 6 ? kDetails[i + 1].left - kDetails[i].left
                                                                       : kDetails[i].width));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdPrint = new QPushButton(QStringLiteral("打 印"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    connect(cmdPrint, &QPushButton::clicked, this, &DataReport2::PrintReport);

    auto* bar = new QHBoxLayout;
    bar->addWidget(cmdPrint);
    bar->addWidget(Label1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(bar);
    main->addWidget(Section1, 1);
    resize(platform::twipsToPixels(kReportWidth + 600), platform::twipsToPixels(8000));
}

void DataReport2::setRows(const QList<delivery::DeliveryListRow>& rows)
{
    m_rows = rows;
    // Removes the old items before the row count is changed, so no stale cell is left over from a
    // longer list.
    Section1->clearContents();
    Section1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 6; ++c)
            Section1->setItem(r, c, new QTableWidgetItem(fieldText(rows.at(r), c)));
    Label1->setText(QStringLiteral("共 %1 行").arg(rows.size()));
}

bool DataReport2::PrintReport()
{
    using namespace platform;
    Printer& printer = Printer::instance();
    // The report prints in its own font and margins and leaves the
    // printer's settings as the other print-outs expect them.
    const QString fontName = printer.fontName();
    const double fontSize = printer.fontSize();
    const bool bold = printer.fontBold();
    const int scaleLeft = printer.scaleLeft();
    const int scaleTop = printer.scaleTop();
    printer.setFontName(QStringLiteral("宋体"));
    printer.setFontSize(9);
    printer.setFontBold(false);
    // Negative origins make the layout's coordinates, which are counted from the margins, fall
    // inside the margins.
    printer.setScaleLeft(-kLeftMargin);
    printer.setScaleTop(-kTopMargin);

    // The page's printable height less both margins holds the header band
    // and as many detail bands as fit, at least one.
    const int height = printer.pageHeight();
    const int room = height - kTopMargin - kBottomMargin - kHeaderHeight;
    // For example, with a page height of 16000: room = 16000 - 440 - 440 - 375 = 14745, and 14745
    // / 345 gives 42 bands. A non-positive height puts every row on one page.
    const qsizetype perPage = height <= 0 ? qMax<qsizetype>(1, m_rows.size()) : qMax(1, room / kDetailHeight);
    // The right end of the horizontal rules is 10890, the last entry.
    const int right = kRules[std::size(kRules) - 1];

    auto pageHeader = [&] {
        printer.line(0, 0, right, 0);
        for (int i = 0; i < 6; ++i)
            printAt(printer, kHeads[i].left, kTextTop, QString::fromUtf8(kCaptions[i]));
        printer.line(0, kHeaderHeight, right, kHeaderHeight);
    };
    qsizetype next = 0;
    // The loop body runs at least once, so an empty list still prints one page holding only the
    // header band. Each page after the first starts with newPage.
    do {
        if (next > 0)
            printer.newPage();
        pageHeader();
        int y = kHeaderHeight;
        // n counts the bands on the current page, while next is the row index across all pages.
        for (qsizetype n = 0; n < perPage && next < m_rows.size(); ++n, ++next) {
            const delivery::DeliveryListRow& row = m_rows.at(next);
            for (int i = 0; i < 6; ++i)
                printAt(printer, kDetails[i].left, y + kTextTop, fitted(printer, fieldText(row, i), kDetails[i].width));
            // Draws every vertical rule through the band, including the left edge at 0 and the
            // right end.
            for (int x : kRules)
                printer.line(x, y, x, y + kDetailHeight);
            printer.line(0, y + kDetailHeight, right, y + kDetailHeight);
            y += kDetailHeight;
        }
    } while (next < m_rows.size());
    const PrintJobResult job = printer.endDoc();

    // The settings are restored before the job result is checked, so a refused job also leaves the
    // printer as it was.
    printer.setFontName(fontName);
    printer.setFontSize(fontSize);
    printer.setFontBold(bold);
    printer.setScaleLeft(scaleLeft);
    printer.setScaleTop(scaleTop);
    if (!job.accepted) {
        MsgBox(QStringLiteral("配送明细未能打印。\n") + job.problem, vbCritical);
        return false;
    }
    return true;
}
