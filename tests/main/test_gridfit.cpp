// The main window's grids on the office's two screens, 1024 x 768 and
// 1280 x 1024, side by side: on each, every heading and the texts the
// columns were made for show whole in the widths the lists give them, not
// cut short with "…".
#include "startup_fixture.h"

#include "app/lists.h"
#include "app/mainseam.h"
#include "app/tablemodel.h"

#include <QHeaderView>
#include <QScreen>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// A heading shows whole when its text fits the label's place in its
// section, as the heading is drawn.
QString cutHeading(const QTableView* grid, int column)
{
    const QHeaderView* header = grid->horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.rect = QRect(0, 0, header->sectionSize(column), header->height());
    option.section = column;
    option.text = grid->model()->headerData(column, Qt::Horizontal).toString();
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    if (option.fontMetrics.horizontalAdvance(option.text) <= label.width())
        return {};
    return QStringLiteral("heading %1 \"%2\" needs %3, has %4")
        .arg(column)
        .arg(option.text)
        .arg(option.fontMetrics.horizontalAdvance(option.text))
        .arg(label.width());
}

// A cell shows whole when the size its text asks for fits the cell.
QString cutCell(const QTableView* grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.widget = grid;
    option.font = grid->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = grid->visualRect(index);
    const QSize wanted = grid->itemDelegateForIndex(index)->sizeHint(option, index);
    if (wanted.width() <= option.rect.width())
        return {};
    return QStringLiteral("cell %1,%2 \"%3\" needs %4, has %5")
        .arg(row)
        .arg(column)
        .arg(index.data().toString())
        .arg(wanted.width())
        .arg(option.rect.width());
}

} // namespace

class TestGridFit : public QObject {
    Q_OBJECT

    StartupFixture m_fx;

private slots:
    void init()
    {
        m_fx.prepare();
        m_fx.fillABusyDay();
        m_fx.logIn();
    }
    void cleanup() { m_fx.finish(); }

    void everyHeadingAndMadeForTextShowsWhole_data()
    {
        QTest::addColumn<int>("screenWidth");
        QTest::newRow("1024 x 768") << 1024;
        QTest::newRow("1280 x 1024") << 1280;
    }
    void everyHeadingAndMadeForTextShowsWhole()
    {
        QFETCH(int, screenWidth);
        QScreen* screen = nullptr;
        for (QScreen* s : QGuiApplication::screens()) {
            if (s->geometry().width() == screenWidth)
                screen = s;
        }
        QVERIFY2(screen, "the test's screens are not set up");
        frmMain* frm = m_fx.load();
        frm->setScreen(screen);
        frm->move(screen->geometry().topLeft());
        m_fx.show(screenWidth, screen->geometry().height());
        QCOMPARE(frm->screen(), screen);
        // The lists, laid out again on this screen as any reload lays them out.
        frm->Stardate->setDate(QDate::currentDate().addDays(-1));
        app::LoadCustomerGrid(app::standardCustomerSelect());
        app::LoadCallGrid();
        app::LoadOrderGrid(app::standardOrderSelect(), app::dateRangeParams());
        QCoreApplication::processEvents();
        QVERIFY(frm->orderModel()->rowCount() >= 3);
        QVERIFY(frm->callModel()->rowCount() >= 3);

        // The columns whose widths the lists give: shares of the screen's
        // width in the order and call lists, the operator's widths of the
        // call list's time, number, name and address, and the customer
        // list's number and name.
        const QList<std::pair<QTableView*, QList<int>>> grids = {
            {frm->datagrid3, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
            {frm->DataGrid2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
            {frm->DataGrid1, {1, 2}},
        };
        QStringList cut;
        for (const auto& [grid, columns] : grids) {
            for (int column : columns) {
                cut << cutHeading(grid, column);
                for (int row = 0; row < grid->model()->rowCount(); ++row)
                    cut << cutCell(grid, row, column);
            }
        }
        cut.removeAll(QString());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

int main(int argc, char** argv)
{
    // Both screens of the office beside each other; the main window is
    // shown on one, then the other.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(R"({"screens": [
            {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "large", "x": 1024, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})") < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestGridFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_gridfit.moc"
