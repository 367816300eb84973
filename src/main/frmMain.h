#pragma once
// The main window: customers, calls and orders of a date range, the menu
// bar and toolbar through which every other window is reached.
#include "app/mainseam.h"
#include "platform/gxusbapi.h"

#include <QColor>
#include <QMainWindow>
#include <array>

class QComboBox;
class QTimer;
class QDateEdit;
class QLabel;
class QTableView;

namespace app {
class TableModel;
}

class frmMain : public QMainWindow, public app::MainWindowSeam {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- The seam to the other windows (frmMain_lists.cpp) ---------------
    void loadCustomerGrid(const QString& sql, const QVariantList& params) override;
    void loadCallGrid() override;
    void loadOrderGrid(const QString& sql, const QVariantList& params) override;
    void loadCashSummary() override;
    QDate startDate() const override;
    QDate endDate() const override;
    QString operatorFilter() const override;
    QList<app::TickedOrder> tickedOrders() const override;
    std::optional<qint64> currentOrderId() const override;
    std::optional<qint64> currentCallId() const override;
    std::optional<qint64> currentCustomerId() const override;
    QString lastCallerNumber() const override { return LastCallerNumber; }
    void setLastCallerNumber(const QString& number) override { LastCallerNumber = number; }
    QString callerIdText() const override;

    // The cleaned number of the latest accepted call, and the buffer the
    // caller-ID box writes the calling number into.
    QString LastCallerNumber;
    QByteArray CallerIdText;

    // The three lists. Other windows read them by column number through
    // their models (one model row per grid row below the header).
    QTableView* DataGrid1 = nullptr;  // customers, column 0 the key
    QTableView* DataGrid2 = nullptr;  // calls, column 0 the call key
    QTableView* datagrid3 = nullptr;  // orders, column 0 the tick, 1 the order key

    // The date range of the call, order and cash lists, and the operator
    // filter (its first entry is empty: every operator).
    QDateEdit* Stardate = nullptr;
    QDateEdit* Enddate = nullptr;
    QComboBox* czz = nullptr;

    // The status row the list loaders write.
    QLabel* custnum = nullptr;
    QLabel* SalesNun = nullptr;
    QLabel* SalesRec = nullptr;
    QLabel* SalesHP = nullptr;
    QLabel* RepXJCR = nullptr;
    // Where the last print-out went while the station has no printer: the
    // window's status bar, shown from the first such print-out on.
    void showPrintedFile(const QString& pdf);

    app::TableModel* customerModel() const;
    app::TableModel* callModel() const;
    app::TableModel* orderModel() const;

    // ---- Start-up, layout, skins, shutdown, caller-ID box ----------------
    // (frmMain.cpp, frmMain_layout.cpp, frmMain_skins.cpp,
    // frmMain_shutdown.cpp, frmMain_device.cpp)
public slots:
    void jdyh_Click();
    void wxhf_Click();
    void bluegw_Click();
    void lsbh_Click();
    void bkdefault_Click();
    void mnuRepar_Click();
    void mnuExit_Click();

public:
    // The client area below the menu bar is one surface on which the
    // toolbar, the search row, the three panes, the splitters and the
    // status row have their places in twips.
    QWidget* searchRow = nullptr;  // the search and date controls, top 800
    QWidget* fraLeft = nullptr;    // holds DataGrid1
    QWidget* fraRight = nullptr;   // holds DataGrid2
    QWidget* fraBottom = nullptr;  // holds datagrid3
    // Each splitter: the bar the operator drags, and the shadow that shows
    // while dragging and holds the splitter's position.
    QWidget* pctVerticalSlider = nullptr;
    QWidget* pctVerticalShadow = nullptr;
    QWidget* pctHorizontalSlider = nullptr;
    QWidget* pctHorizontalShadow = nullptr;
    bool SplitterDragging = false;
    // The banner picture, and its two flags as a picture box has them.
    QLabel* Picture1 = nullptr;
    bool Picture1AutoSize = true;
    bool Picture1AutoRedraw = false;
    // Picture holders: the two bands (never seen) and the status row icons.
    QLabel* Image1 = nullptr;
    QLabel* Image6 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image5 = nullptr;

    // Device poll (50 ms, off until the box is set up), reminder poll
    // (60 s) and web-order poll (7.6 s).
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;
    // The reminder poll: appointments due now bring up the due-appointments
    // window (frmMain_polls.cpp).
    void Timer2_Timer();
    // The web-order poll: a new web order brings up the new-order alert and
    // refreshes the lists, a cancelled one is told (frmMain_polls.cpp).
    void Timer3_Timer();

    // The caller-ID box: its library as bound at start-up, and the channel
    // table the device poll works from (channels 0 to 32).
    static constexpr qint16 Idle = 1;    // on hook
    static constexpr qint16 InCall = 2;  // off hook, being recorded
    static constexpr int kMaxChannels = 32;
    platform::GxUsbApi CallerIdBox;
    qint16 ChannelCount = 0;
    std::array<qint16, kMaxChannels + 1> ChannelType{};
    std::array<qint16, kMaxChannels + 1> ChannelState{};

    // ---- The device poll and the incoming-call handler (frmMain_calls.cpp)
    // One tick takes every message the box holds; a tick that comes while
    // another runs (a window the handler opened processing events) returns
    // at once.
    void Timer1_Timer();
    // Cleans and tests the number the box delivered on `channel`, writes the
    // call and opens its pop-up: the customer card, the address chooser or
    // the unlisted-caller window, a new one per call.
    void HandleIncomingCall(qint16 channel, const QByteArray& numberText);
    bool PollBusy = false;
    // 1 after the line rang: an answer is an incoming call.
    std::array<quint8, kMaxChannels + 1> RingSeen{};
    // The number of each line's latest caller ID, until its recording
    // starts: a recording is linked to its own line's call.
    std::array<QString, kMaxChannels + 1> CurrentCallNumber{};
    // The first byte receives a key the box reads.
    std::array<quint8, 11> DtmfKeyBuffer{};
    // Line status, hidden: row 0 the header, row channel + 1 per channel;
    // column 2 the status, 5 the keys pressed in the call.
    class QTableWidget* StatusGridV = nullptr;
    QString statusCell(int channel, int column) const;

    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void Form_Paint();
    void LayoutPanes();
    void SizeSplitters();
    // Places the status row's icons and labels; the list loaders run it
    // again when they change a label's text.
    void placeStatusRow();
    void fraLeft_Resize();
    // X and Y: the pointer within the bar, in twips.
    void pctVerticalSlider_MouseDown();
    void pctVerticalSlider_MouseMove(int X, int Y);
    void pctVerticalSlider_MouseUp();
    void pctHorizontalSlider_MouseDown();
    void pctHorizontalSlider_MouseMove(int X, int Y);
    void pctHorizontalSlider_MouseUp();
    void Picture1_Click();

    // Colour numbers (red in the low byte; from hexadecimal 80000000 up a
    // system colour) to what the toolbar and menus are painted with.
    qint32 GDI_TranslateColor(qint32 OLE_COLOR, qint16 hPal);
    QColor GDI_CreateSoildBrush(qint32 OLE_COLOR);
    void SetToolbarBK(QWidget* window, qint32 OLE_COLOR);
    // The colour shown on the toolbar and on the menu bar and its menus.
    QColor toolbarColor() const;
    QColor menuBarColor() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void handleIdleMessage(qint16 channel, qint16 event);
    void handleInCallMessage(qint16 channel, qint16 event);
    void startRecording(qint16 channel);
    void setStatusCell(int channel, int column, const QString& text);
    void buildSurface();
    void placeToolbar();
    void arrangeSearchRow();
    void createTimers();
    void applyMenuBarColor(qint32 colour);
    void applyRights();
    void fillOperatorList();
    void applyStoredLayout();
    void exitBackup();
    void setUpCallerIdBox();
    void closeCallerIdBox();
    void applySkin(const QString& toolbarColour, const QString& menuBarColour);
    void bindSurfaceEvents();

    static void setColumnTwips(QTableView* grid, int column, int twips);
    static void setRowHeightTwips(QTableView* grid, int twips);
    bool loadPicture1(const QString& file);
    void drawOnSurface(const QPixmap& picture);

    QWidget* m_bannerCanvas = nullptr;  // what a click drew at left 11900, top 50
    QColor m_toolbarColor;
    QColor m_menuBarColor;
    bool m_loaded = false;    // start-up has run
    bool m_unloaded = false;  // the closing steps have run
    bool m_ended = false;     // the program was ended without closing steps

public:
    // ---- Menus, toolbar, pop-up menu and commands ------------------------
    // (frmMain_menus.cpp, frmMain_commands.cpp)
    void buildMenuBar();
    void buildToolbar();
    // The search row, the query button, the link label and the grids' own
    // reactions (clicks, double-clicks, Enter); needs the grids and pickers.
    void buildCommandControls();

    // Menu bar. A top menu's menu action carries the menu's name as well, so
    // disabling that action closes the whole menu.
    QMenu* mnuFile = nullptr;
    QAction* mnuInportdata = nullptr;
    QAction* mnuExpExcel = nullptr;
    QAction* sdfffff = nullptr;
    QAction* mnubackup = nullptr;
    QAction* mnuRepar = nullptr;
    QAction* ffffffsdfasdf = nullptr;
    QAction* mnuchangepwd = nullptr;
    QMenu* mnuJBZL = nullptr;
    QAction* mnucategory = nullptr;
    QAction* mnuSP = nullptr;
    QAction* mnuYWY = nullptr;
    QAction* dffff5645 = nullptr;
    QAction* mnuaddress = nullptr;
    QAction* mnuPQ = nullptr;
    QAction* mnuWorkModel = nullptr;
    QAction* fffffffff = nullptr;
    QAction* frmusermanage = nullptr;
    QAction* nmuuserset = nullptr;
    QAction* mnurecord = nullptr;
    QMenu* mnu888 = nullptr;
    QAction* mnuAddKH = nullptr;
    QAction* mnuCust = nullptr;
    QAction* mnuLDKH = nullptr;
    QAction* mnuzx = nullptr;
    QMenu* mnuYWGL = nullptr;
    QAction* mnupaidanfff = nullptr;
    QAction* mnusk = nullptr;
    QAction* rterter = nullptr;
    QAction* mnubackstor = nullptr;
    QAction* ffffsfsafsaf = nullptr;
    QAction* exportsaleeeeereee = nullptr;
    QMenu* ddd = nullptr;
    QAction* mnuJH = nullptr;
    QAction* dddtreertwer = nullptr;
    QAction* mnuaddgys = nullptr;
    QAction* mnuGYS = nullptr;
    QAction* mnu7890 = nullptr;
    QAction* mnukcl = nullptr;
    QAction* mnucktjb = nullptr;
    QAction* mnurkcjb = nullptr;
    QAction* mnurkmxb = nullptr;
    QMenu* mnuGPGL = nullptr;
    QAction* mnuGPJD = nullptr;
    QAction* gpquery = nullptr;
    QAction* mnugpsearch = nullptr;
    QMenu* jhdsfasdfasfd = nullptr;
    QAction* mnuyyds = nullptr;
    QAction* mnuyunji = nullptr;
    QAction* mnuyunqie = nullptr;
    QAction* mnuGPTX = nullptr;
    QMenu* dd = nullptr;
    QAction* mnuDS = nullptr;
    QAction* SPquery = nullptr;
    QAction* mnuicspbp = nullptr;
    QMenu* mnuTJBB = nullptr;
    QAction* mnusalMX = nullptr;
    QAction* mnupsjyw = nullptr;
    QAction* erereee = nullptr;
    QAction* mnuSZMXB = nullptr;
    QAction* mnuXJPHB = nullptr;
    QAction* mnuSalrep = nullptr;
    QAction* mnuyear = nullptr;
    QAction* mnuMonth = nullptr;
    QAction* mnuDay = nullptr;
    QAction* mnuYWYTJ = nullptr;
    QAction* mnuProduct = nullptr;
    QAction* mnuskfs = nullptr;
    QAction* mnuCusttj = nullptr;
    QAction* mnuRepPQTJ = nullptr;
    QAction* ssss3253545646 = nullptr;
    QAction* erwerwerwr = nullptr;
    QAction* ederwerwerwer = nullptr;
    QAction* asfdasdfasdf = nullptr;
    QAction* mnukhqtmx = nullptr;
    QAction* mnujyzk = nullptr;
    QAction* hhhhhh = nullptr;
    QAction* mnuprint = nullptr;
    QAction* gzhpay = nullptr;
    QMenu* mnusms = nullptr;
    QAction* mnusendsms = nullptr;
    QAction* ghhhhh = nullptr;
    QAction* mnusmsCZ = nullptr;
    QAction* mnueditpass = nullptr;
    QAction* mnusmsset = nullptr;
    QMenu* mnuchangepf = nullptr;
    QAction* jdyh = nullptr;
    QAction* wxhf = nullptr;
    QAction* bluegw = nullptr;
    QAction* lsbh = nullptr;
    QAction* bkdefault = nullptr;
    QMenu* mnuhelp = nullptr;
    QAction* mnuhelponline = nullptr;
    QAction* mnuwww = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuComHom = nullptr;
    QAction* mnuTechSup = nullptr;
    QAction* mnuExit = nullptr;  // a top-level item without a menu

    // The order grid's pop-up menu, never shown in the menu bar.
    QMenu* sssssright = nullptr;
    QAction* mnupaidan = nullptr;
    QAction* munplpd = nullptr;
    QAction* mnusk2 = nullptr;
    QAction* munplhd = nullptr;
    QAction* alxplprint = nullptr;
    QAction* exportsaleeee = nullptr;

    // Toolbar: buttons by position from 1; each button's objectName and
    // data() are its key ("export", "bumAddCust", "del", "refresh", "edit",
    // "sk", "jh", "gys").
    QToolBar* Toolbar1 = nullptr;
    QAction* toolbarButton(int index) const;            // null outside 1..8
    QAction* toolbarButton(const QString& key) const;   // null for no such key
    void Toolbar1_ButtonClick(QAction* Button);

    // Search row and query button.
    QComboBox* strField = nullptr;
    class QLineEdit* strKey = nullptr;
    class QToolButton* command5 = nullptr;
    class QToolButton* Command8 = nullptr;
    QLabel* Label2 = nullptr;  // "访问Talvo网站", a link

    // Customer list commands.
    void command1_Click();  // new customer
    void command3_Click();  // delete the current customer
    void command4_Click();  // refresh every list
    void command5_Click();  // search
    void strKey_KeyPress(int KeyAscii);
    void DataGrid1_RowColChange();
    void DataGrid1_HeadClick(int ColIndex);
    void DataGrid1_DblClick();

    // Date range, order query, double-clicks.
    void Command8_Click();
    void Stardate_KeyPress(int KeyAscii);
    void Enddate_KeyPress(int KeyAscii);
    void DataGrid2_DblClick();
    void datagrid3_DblClick();
    void mnuAddKH_Click();
    void mnuLDKH_Click();

    // Order grid: Button 1 left, 2 right, 4 middle; X and Y in twips from
    // the grid's top left corner (the header row at the top).
    void datagrid3_MouseDown(int Button, int Shift, int X, int Y);
    void mnusk_Click();    // close the current order
    void munplhd_Click();  // close every ticked order at once
    void mnuJH_Click();
    void exportsaleeee_Click();

    // Customer export, payment list, help and web pages.
    void Exporttoexcel();
    void gzhpay_Click();
    void mnuhelponline_Click();
    void mnuComHom_Click();
    void mnuTechSup_Click();
    void Label2_Click();

private:
    // Sorts the order rows by a column, alternating ascending and
    // descending, with the arrow mark in its caption.
    void sortOrderGrid(int column);
    void tickCurrentOrderRow();
};
