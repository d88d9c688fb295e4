/*
 * Builds the main window's widgets and ties them to the session state, which holds the values; the
 * widgets show them through the binder. Many buttons and menu entries get only an object name
 * here, and other window builders find them by that name to connect their commands. The first show
 * event fits and places the window, runs the app's start-up step and then the callbacks waiting
 * for it. Closing may first ask the operator, and the app's closing step runs once. The log is
 * drawn by adding only the lines not yet shown.
 */
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/claimed_serials.h"
#include "app/log_menu.h"
#include "app/startup.h"
#include "base/text.h"
#include "gui/channel_panel.h"
#include "gui/gui_texts.h"
#include "gui/number_validator.h"
#include "gui/serial_texts.h"
#include "gui/widget_helpers.h"
#include "link/discovery.h"
#include "session/log_lines.h"

namespace nx::gui {

namespace {

// The box must already have its layout. The id is the number under which the choice is known to
// the bound group.
QRadioButton* AddRadio(QGroupBox* box, QButtonGroup* group, const char* caption, int id) {
  auto* b = new QRadioButton(QString::fromUtf8(caption), box);
  group->addButton(b, id);
  box->layout()->addWidget(b);
  return b;
}

QWidget* AddPage(QTabWidget* tabs, const char* name, const char* caption) {
  auto* page = Named(new QWidget, name);
  tabs->addTab(page, QString::fromUtf8(caption));
  return page;
}

// Failures and warnings stand out of the blue lines; the text stays the log's own.
QTextCharFormat KindFormat(session::LineKind kind) {
  // An empty format sets no colour, so lines of other kinds take the blue of the memo's style
  // sheet.
  QTextCharFormat format;
  if (kind == session::LineKind::Failure) format.setForeground(kFailureColour);
  if (kind == session::LineKind::Warning) format.setForeground(kWarningColour);
  return format;
}

}  // namespace

TNXProgrammer::TNXProgrammer(ShellContext& ctx) : ctx_(ctx) {
  setObjectName("NXProgrammer");
  setWindowTitle("VarnixNX-Plus Flash Programmer");
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kOuterSize);

  BuildMenus();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildToolbar());

  view_page_ctrl_ = Named(new QTabWidget(central), "ViewPageCtrl");
  auto* chip_page = BuildChipPage();
  view_page_ctrl_->addTab(chip_page, Q(NX_TR("gui", " 芯片配置  ")));
  AddPage(view_page_ctrl_, "TabSheetFlash", NX_TR("gui", "  数据显示  "));
  AddPage(view_page_ctrl_, "TabSheetRdData", "Read Data");
  layout->addWidget(view_page_ctrl_, 1);
  setCentralWidget(central);
  BuildStatusBar();

  auto& c = ctx_.s.Ctl;
  auto& b = ctx_.binder;
  b.Bind(view_page_ctrl_, chip_page, c.TabSheetChip);
  b.Bind(view_page_ctrl_, Page("TabSheetFlash"), c.TabSheetFlash);
  b.Bind(view_page_ctrl_, Page("TabSheetRdData"), c.TabSheetRdData);
  // State to widget here, widget to state in the connection below. The connection is made after
  // the pages are added, because adding the first page changes the current index and would
  // otherwise overwrite the stored one.
  b.Custom([this, &c] {
    if (view_page_ctrl_->currentIndex() != c.ViewPageIndex) {
      view_page_ctrl_->setCurrentIndex(c.ViewPageIndex);
    }
  });
  connect(view_page_ctrl_, &QTabWidget::currentChanged, this,
          [&c](int index) { c.ViewPageIndex = index; });
  b.Custom([this] { RefreshLog(); });
}

// Searches the whole tree below the window and returns null for an unknown name, so callers have
// to match the object name exactly.
QWidget* TNXProgrammer::Page(const char* name) const {
  return findChild<QWidget*>(QString::fromLatin1(name));
}

QAction* TNXProgrammer::Action(const char* name) const {
  return findChild<QAction*>(QString::fromLatin1(name));
}

// Only Save Info and Exit are connected here. The other entries are found by object name
// elsewhere, as BuildCommandWindows does through Action; it skips a name it cannot find, so
// renaming an entry leaves it without its command and without any error.
void TNXProgrammer::BuildMenus() {
  auto& c = ctx_.s.Ctl;
  auto add = [](QMenu* menu, const char* name, const char* caption, QKeySequence key = {}) {
    auto* a = Named(menu->addAction(QString::fromUtf8(caption)), name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
  };

  auto* file = Named(menuBar()->addMenu("&File"), "File1");
  add(file, "Execute1", "&Load Data File", QKeySequence("Ctrl+L"));
  add(file, "SaveFile1", "&Save Buffer To File", QKeySequence("Ctrl+S"));
  add(file, "SaveHexFile1", text::kSaveHexCaption);
  file->addSeparator();
  // The project commands, reachable here while the Project menu stays hidden.
  add(file, "FileLoadProject1", text::kLoadProjectCaption);
  add(file, "FileSaveProject1", text::kSaveProjectCaption);
  file->addSeparator();
  add(file, "ConfigLogFile1", "Config Log File");
  auto* save_info = add(file, "SaveInfotoFile1", "Save Info to File");
  connect(save_info, &QAction::triggered, this, [this] { app::SaveInfotoFile1Click(ctx_.s); });
  file->addSeparator();
  add(file, "ViewDataBuffer1", "View Data Buffer");
  file->addSeparator();
  auto* exit = add(file, "Exit1", "E&xit", QKeySequence("Ctrl+X"));
  connect(exit, &QAction::triggered, this, [this] { app::SpdBtnExitClick(ctx_.s); });

  auto* command = Named(menuBar()->addMenu("&Command"), "Command1");
  add(command, "DownloadToProgrammer1", "&Download ToProgrammer", QKeySequence("Ctrl+D"));
  // Entries passed to the binder follow a state of their own in the session; those merely added do
  // not.
  ctx_.binder.Bind(
      add(command, "ReadTargetChipMemory1", "Read Target Chip Memory", QKeySequence("Ctrl+R")),
      c.ReadTargetChipMemory1);
  command->addSeparator();
  add(command, "BlankCheck1", "Blank Check");
  add(command, "EraseChip1", "&Erase Chip", QKeySequence(Qt::Key_F6));
  add(command, "Programming1", "&Programming", QKeySequence(Qt::Key_F7));
  add(command, "Verification1", "&Verification", QKeySequence(Qt::Key_F8));
  add(command, "CompareChip1", "Compare Chip With Buffer");
  command->addSeparator();
  add(command, "AutoProgramming1", "&Auto Programming", QKeySequence(Qt::Key_F5));
  ctx_.binder.Bind(add(command, "AddressWrite1", "Address Write"), c.AddressWrite1);
  command->addSeparator();
  ctx_.binder.Bind(add(command, "ReadChipIDandStatus1", "Read Chip ID and Status"),
                   c.ReadChipIDandStatus1);
  add(command, "DoFirmwareUpgrade1", "Do Firmware Upgrade");
  add(command, "DoOffLineMonitor1", "Do Off-Line Monitor ");

  auto* project = Named(menuBar()->addMenu("Project"), "Project1");
  add(project, "LoadFromQuorixProject", text::kLoadProjectCaption);
  add(project, "SaveToQuorixProject", text::kSaveProjectCaption);
  // A menu is shown or hidden through its menu action, so this binding covers the whole Project
  // menu with its two entries.
  ctx_.binder.Bind(project->menuAction(), c.Project1);

  auto* help = Named(menuBar()->addMenu("&Help"), "Help1");
  add(help, "About1", "About");
}

// The panel's name matters beyond this window: the key filter in the command windows looks up
// Panel1 and treats focus on it as focus on the window itself.
QWidget* TNXProgrammer::BuildToolbar() {
  auto& c = ctx_.s.Ctl;
  auto* panel = Named(new QWidget, "Panel1");
  panel->setFixedHeight(49);
  // A click on the bare toolbar gives the keyboard back to the window (Space/Enter = Auto).
  panel->setFocusPolicy(Qt::ClickFocus);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(2);
  struct Tool {
    const char* name;
    const char* caption;
    const char* hint;
    session::Button* state;
  };
  // Each row joins a button's name to the state it is bound to. The state pointers lead into the
  // session, so they stay good after this local table is gone.
  const Tool tools[] = {
      {"SpdBtnExit", NX_TR("gui", "退出"), "Exit Application", &c.SpdBtnExit},
      {"SpdBtnOpen", NX_TR("gui", "&加载"), "Load Object File", &c.SpdBtnOpen},
      {"SpdBtnSave", NX_TR("gui", "保存"), "Save as Binary File", &c.SpdBtnSave},
      {"SpdBtnDownLoad", NX_TR("gui", "下载"), NX_TR("gui", "下载目标程序到编程器的FLASH中"),
       &c.SpdBtnDownLoad},
      {"SpeedButtonRD", NX_TR("gui", "读取目标芯片"), NX_TR("gui", "从Flash芯片中读取数据"),
       &c.SpeedButtonRD},
      {"SpdBtnAutoP", NX_TR("gui", "自动"), NX_TR("gui", "编程、校验并写入Option Bytes"),
       &c.SpdBtnAutoP},
      {"SpdBtnBlkChk", NX_TR("gui", "查空"), NX_TR("gui", "在线擦除目标MCU Flash"),
       &c.SpdBtnBlkChk},
      {"SpdBtnErase", NX_TR("gui", "擦除"), NX_TR("gui", "在线擦除目标MCU Flash"), &c.SpdBtnErase},
      {"SpdBtnProg", NX_TR("gui", "编程"), NX_TR("gui", "将目标代码写入到MCU的Flash中"),
       &c.SpdBtnProg},
      {"SpdBtnVerify", NX_TR("gui", "校验"), NX_TR("gui", "编程数据的校验"), &c.SpdBtnVerify},
  };
  for (const auto& t : tools) {
    auto* button = Named(new QToolButton(panel), t.name);
    button->setText(QString::fromUtf8(t.caption));
    button->setToolTip(QString::fromUtf8(t.hint));
    button->setAutoRaise(true);
    button->setMinimumWidth(56);
    row->addWidget(button);
    ctx_.binder.Bind(button, *t.state);
  }
  // The result is used without a null check, so the name must match the table's first row. The
  // clicks of the other buttons are connected outside this method.
  connect(panel->findChild<QToolButton*>("SpdBtnExit"), &QToolButton::clicked, this,
          [this] { app::SpdBtnExitClick(ctx_.s); });
  row->addStretch(1);
  auto* product = Named(new QLineEdit(panel), "ProductEditX");
  product->setReadOnly(true);
  // Up to its full width where the buttons leave room; longer captions take it first.
  product->setMinimumWidth(120);
  product->setMaximumWidth(260);
  row->addWidget(product, 1);
  ctx_.binder.Bind(product, c.ProductEditX);
  return panel;
}

QWidget* TNXProgrammer::BuildChipPage() {
  auto* page = Named(new QWidget, "TabSheetChip");
  auto* row = new QHBoxLayout(page);
  row->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  left->addWidget(BuildChipGroup(), 1);
  left->addWidget(BuildDeviceGroup());
  auto* left_box = new QWidget(page);
  left_box->setLayout(left);
  // Wide enough for the port list to show "No Device Avalible" beside its two buttons.
  left_box->setFixedWidth(430);
  left->setContentsMargins(0, 0, 0, 0);
  row->addWidget(left_box);
  row->addWidget(BuildLogSide(), 1);
  return page;
}

QWidget* TNXProgrammer::BuildChipGroup() {
  auto& c = ctx_.s.Ctl;
  auto& b = ctx_.binder;
  auto* group = Named(new QGroupBox(Q(NX_TR("gui", "芯片选择"))), "GroupBox2");
  auto* grid = new QGridLayout(group);

  auto* name = Named(new QLineEdit(group), "MCUNameEdit");
  // No maximum length: Qt's cuts text set from code too, and captions such as
  // "1024M Bits(1024Mbit)" are longer than 16 characters.
  name->setReadOnly(true);
  grid->addWidget(name, 0, 0, 1, 2);
  b.Bind(name, c.MCUNameEdit);
  auto* dev = Named(new QPushButton("...", group), "DevButton");
  dev->setFixedWidth(36);
  grid->addWidget(dev, 0, 2);
  b.Bind(dev, c.DevButton);
  auto* search = Named(new QLineEdit(group), "ChipSearchEdit");
  search->setPlaceholderText(Q(text::kChipSearchPrompt));
  search->setClearButtonEnabled(true);
  grid->addWidget(search, 1, 0, 1, 3);
  auto* size = Named(new QLabel(group), "lbFlashSize");
  grid->addWidget(size, 2, 0, 1, 3);
  b.Bind(size, c.lbFlashSize);

  auto* volt = Named(new QGroupBox(Q(NX_TR("gui", " 接口电平 ")), group), "RadioGpVolt");
  volt->setLayout(new QHBoxLayout);
  // The ids do not follow the voltage: 0 is 3.3V, 1 is 5.0V and 2 is 1.8V. The bound state works
  // with these ids, so a button can be moved on screen but has to keep its id.
  auto* volt_group = new QButtonGroup(volt);
  AddRadio(volt, volt_group, "3.3V", 0);
  AddRadio(volt, volt_group, "5.0V", 1);
  AddRadio(volt, volt_group, "1.8V", 2);
  grid->addWidget(volt, 3, 0, 1, 3);
  b.Bind(volt, volt_group, c.RadioGpVolt);

  auto* ctrl = Named(new QGroupBox(Q(NX_TR("gui", "烧写控制")), group), "GroupBoxCtrl");
  auto* ctrl_row = new QHBoxLayout(ctrl);
  struct Step {
    const char* name;
    const char* caption;
    session::CheckBox* state;
  };
  for (const Step& st : {Step{"EnBlankChk", NX_TR("gui", "查空"), &c.EnBlankChk},
                         Step{"EnEraseChk", NX_TR("gui", "擦除"), &c.EnEraseChk},
                         Step{"EnProgChk", NX_TR("gui", "编程"), &c.EnProgChk},
                         Step{"EnVerifyChk", NX_TR("gui", "校验"), &c.EnVerifyChk}}) {
    auto* box = Named(new QCheckBox(QString::fromUtf8(st.caption), ctrl), st.name);
    ctrl_row->addWidget(box);
    b.Bind(box, *st.state);
  }
  grid->addWidget(ctrl, 4, 0, 1, 3);
  b.Bind(ctrl, c.GroupBoxCtrl);

  auto* spd = Named(new QGroupBox(Q(NX_TR("gui", "时钟速率选择")), group), "RadioGroupSpd");
  spd->setLayout(new QGridLayout);
  auto* spd_group = new QButtonGroup(spd);
  const char* clocks[] = {"CLK=100KHz", "CLK=200KHz", "CLK=400KHz", "CLK=1MHz"};
  for (int i = 0; i < 4; ++i) {
    auto* r = new QRadioButton(clocks[i], spd);
    spd_group->addButton(r, i);
    // Fills two columns row by row: for i = 2, CLK=400KHz, 2 / 2 gives row 1 and 2 % 2 gives
    // column 0. The id stays i whatever the place.
    static_cast<QGridLayout*>(spd->layout())->addWidget(r, i / 2, i % 2);
  }
  grid->addWidget(spd, 5, 0, 1, 3);
  b.Bind(spd, spd_group, c.RadioGroupSpd);

  auto* cpes = Named(new QCheckBox(Q(NX_TR("gui", "按芯片大小处理")), group), "ChkBoxCPES");
  grid->addWidget(cpes, 6, 0, 1, 3);
  b.Bind(cpes, c.ChkBoxCPES);

  page_control1_ = Named(new QTabWidget(group), "PageControl1");
  // Only the production page gets its content here; this page and TabSheetDP are created empty.
  auto* chip_set = AddPage(page_control1_, "TabChipSet", NX_TR("gui", "芯片配置"));
  auto* pro_ctrl = AddPage(page_control1_, "TabProCtrl", NX_TR("gui", "烧写器控制"));
  auto* dp = AddPage(page_control1_, "TabSheetDP", NX_TR("gui", "校验和显示设置"));
  // Below a chip's own groups the page is shorter than its twelve rows: they scroll.
  auto* pro_rows = new QWidget;
  auto* pro_scroll = new QScrollArea(pro_ctrl);
  pro_scroll->setFrameShape(QFrame::NoFrame);
  pro_scroll->setWidgetResizable(true);
  pro_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pro_scroll->setWidget(pro_rows);
  // The page's own background shows through.
  pro_scroll->viewport()->setAutoFillBackground(false);
  pro_rows->setAutoFillBackground(false);
  auto* pro_fill = new QVBoxLayout(pro_ctrl);
  pro_fill->setContentsMargins(0, 0, 0, 0);
  pro_fill->addWidget(pro_scroll);
  BuildProductionTab(pro_rows);
  grid->addWidget(page_control1_, 7, 0, 1, 3);
  // The tab control's row takes all the spare height, so the rows above keep their natural size.
  grid->setRowStretch(7, 1);
  b.Bind(page_control1_, chip_set, c.TabChipSet);
  b.Bind(page_control1_, pro_ctrl, c.TabProCtrl);
  b.Bind(page_control1_, dp, c.TabSheetDP);
  return group;
}

// Lays the rows out with a running number r, raised by the last widget of each row. Qt calls slots
// in the order they were connected, so the bindings made here have to come before the handlers of
// ConnectProductionTab; those read the state the binder has just stored.
void TNXProgrammer::BuildProductionTab(QWidget* page) {
  auto& c = ctx_.s.Ctl;
  auto& b = ctx_.binder;
  auto* grid = new QGridLayout(page);
  grid->setVerticalSpacing(2);

  auto* sn = Named(new QCheckBox(Q(NX_TR("gui", "添加序列号功能")), page), "CheckBoxSN");
  sn->setToolTip(Q(NX_TR("gui", "序列号只存储于Flash区域！")));
  grid->addWidget(sn, 0, 0, 1, 2);
  b.Bind(sn, c.CheckBoxSN);
  struct Field {
    const char* name;
    const char* label;
    int max_len;
    session::TextBox* state;
    base::NumberField field;
  };
  using base::NumberField;
  int r = 1;
  // The three number fields differ only in this table. The start value and the step are checked as
  // unsigned 32-bit numbers, the address as a signed one, so a validator taken from the wrong row
  // would accept a different range.
  for (const Field& f : {Field{"SNEdit", NX_TR("gui", "序列号初值："), session::kSNEditLength,
                               &c.SNEdit, NumberField::Unsigned32},
                         Field{"GainEdit", NX_TR("gui", "序列号增量："), session::kGainEditLength,
                               &c.GainEdit, NumberField::Unsigned32},
                         Field{"AddrEdit", NX_TR("gui", "序列号地址："), session::kAddrEditLength,
                               &c.AddrEdit, NumberField::Signed32}}) {
    grid->addWidget(new QLabel(QString::fromUtf8(f.label), page), r, 0);
    auto* edit = Named(new QLineEdit(page), f.name);
    edit->setMaxLength(f.max_len);
    edit->setValidator(new NumberValidator(f.field, edit));
    grid->addWidget(edit, r++, 1);
    b.Bind(edit, *f.state);
  }
  grid->addWidget(new QLabel(Q(text::kProductLabel), page), r, 0);
  auto* product = Named(new QLineEdit(page), "ProductEdit");
  product->setToolTip(Q(text::kProductHint));
  grid->addWidget(product, r++, 1);
  b.Bind(product, c.ProductEdit);
  // Empty, the box shows the product the data give.
  b.Custom([product, &s = ctx_.s] {
    product->setPlaceholderText(QString::fromStdString(app::DefaultProduct(s)));
  });
  // Uses r without raising it, because the next check box shares the row; that one raises it.
  auto* order = Named(new QCheckBox(Q(NX_TR("gui", "大端存储模式")), page), "SNOrderChk");
  grid->addWidget(order, r, 0);
  b.Bind(order, c.SNOrderChk);
  auto* pcsn = Named(new QCheckBox(Q(NX_TR("gui", "允许联机序列号")), page), "ChkBoxPCSN");
  grid->addWidget(pcsn, r++, 1);
  b.Bind(pcsn, c.ChkBoxPCSN);
  auto* strsn = Named(new QCheckBox(Q(NX_TR("gui", "使用字符序列号")), page), "ChkBoxStrSN");
  grid->addWidget(strsn, r, 0);
  b.Bind(strsn, c.ChkBoxStrSN);
  auto* fix = Named(new QPushButton(Q(NX_TR("gui", "设置固定序列号数据")), page), "BitBtnFixSN");
  grid->addWidget(fix, r++, 1);
  b.Bind(fix, c.BitBtnFixSN);

  auto* numb = Named(new QCheckBox(Q(NX_TR("gui", "限制烧写数量")), page), "ChkBoxNumb");
  grid->addWidget(numb, r, 0);
  b.Bind(numb, c.ChkBoxNumb);
  auto* numb_spin = Named(new QSpinBox(page), "SpinEditNumb");
  // Set before binding: a new spin box allows only 0 to 99 and would cut a stored 500 down to 99.
  numb_spin->setRange(session::kSpinEditNumbRange.Min, session::kSpinEditNumbRange.Max);
  numb_spin->setSingleStep(10);
  grid->addWidget(numb_spin, r++, 1);
  b.Bind(numb_spin, c.SpinEditNumb);

  auto* aut = Named(new QCheckBox(Q(NX_TR("gui", "自动检测芯片")), page), "CheckBoxAut");
  grid->addWidget(aut, r++, 0, 1, 2);
  b.Bind(aut, c.CheckBoxAut);
  auto* rdback =
      Named(new QCheckBox(Q(NX_TR("gui", "校验失败时读回芯片，查明原因")), page), "ChkBoxRdBack");
  grid->addWidget(rdback, r++, 0, 1, 2);
  b.Bind(rdback, c.ChkBoxRdBack);
  struct Spin {
    const char* name;
    const char* label;
    session::SpinRange range;
    session::SpinEdit* state;
  };
  for (const Spin& s : {Spin{"SpinEditIn", NX_TR("gui", "稳定时间(ms)： "),
                             session::kSpinEditInRange, &c.SpinEditIn},
                        Spin{"SpinEditOut", NX_TR("gui", "拿开时间(ms)：  "),
                             session::kSpinEditOutRange, &c.SpinEditOut},
                        Spin{"SpinEditPTM", NX_TR("gui", "上电稳定时间(ms):  "),
                             session::kSpinEditPTMRange, &c.SpinEditPTM},
                        Spin{"SpinPowDown", NX_TR("gui", "掉电时间(ms):     "),
                             session::kSpinPowDownRange, &c.SpinPowDown}}) {
    grid->addWidget(new QLabel(QString::fromUtf8(s.label), page), r, 0);
    auto* spin = Named(new QSpinBox(page), s.name);
    // As with the count above, the range comes before the binding so that a larger stored time is
    // not cut.
    spin->setRange(s.range.Min, s.range.Max);
    spin->setSingleStep(10);
    grid->addWidget(spin, r++, 1);
    b.Bind(spin, *s.state);
  }
  // By now r is 14, the first row without widgets. Giving it the stretch pushes rows 0 to 13
  // together at the top.
  grid->setRowStretch(r, 1);
}

QWidget* TNXProgrammer::BuildDeviceGroup() {
  auto& c = ctx_.s.Ctl;
  auto& b = ctx_.binder;
  auto* group = Named(new QGroupBox, "GroupBox4");
  auto* row = new QHBoxLayout(group);
  row->addWidget(new QLabel(Q(NX_TR("gui", "选择设备：")), group));
  auto* ports = Named(new QComboBox(group), "ComboBoxCOM");
  // An editable box can show a text that is not among its items; the read-only line edit then
  // keeps the operator from typing into it.
  ports->setEditable(true);
  ports->lineEdit()->setReadOnly(true);
  ports->setMinimumWidth(120);
  row->addWidget(ports, 1);
  b.Bind(ports, c.ComboBoxCOM, [this] { link::ComboBoxCOMChange(ctx_.s); });
  auto* fresh = Named(new QPushButton(Q(NX_TR("gui", "刷新列表")), group), "BitBtnFresh");
  row->addWidget(fresh);
  b.Bind(fresh, c.BitBtnFresh, [this] { link::BitBtnFreshClick(ctx_.s); });
  auto* find = Named(new QPushButton(Q(NX_TR("gui", "查找设备")), group), "BitBtnFindCOM");
  row->addWidget(find);
  b.Bind(find, c.BitBtnFindCOM, [this] { link::BitBtnFindCOMClick(ctx_.s); });
  return group;
}

QWidget* TNXProgrammer::BuildLogSide() {
  auto& c = ctx_.s.Ctl;
  auto& b = ctx_.binder;
  auto* side = new QWidget;
  auto* col = new QVBoxLayout(side);
  col->setContentsMargins(0, 0, 0, 0);

  auto* banner = Named(new QLabel(side), "InfoPanel");
  banner->setAlignment(Qt::AlignCenter);
  banner->setFrameShape(QFrame::Panel);
  banner->setFrameShadow(QFrame::Sunken);
  banner->setMinimumHeight(32);
  banner->setStyleSheet("color: red; font-weight: bold;");
  col->addWidget(banner);
  b.Bind(banner, c.InfoPanel);

  info_memo_ = Named(new QPlainTextEdit(side), "InfoMemo");
  info_memo_->setReadOnly(true);
  info_memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  info_memo_->setStyleSheet("QPlainTextEdit { color: blue; background: palette(window); }");
  QFont memo_font = info_memo_->font();
  memo_font.setPixelSize(12);
  info_memo_->setFont(memo_font);
  // Replaces Qt's own context menu with the signal connected below. The signal gives the position
  // in the memo's coordinates, while a popup needs screen coordinates, hence the mapping.
  info_memo_->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* popup = Named(new QMenu(info_memo_), "PopupMenu2");
  auto* clear = Named(popup->addAction("Clear Information"), "ClearInformation1");
  auto* copy = Named(popup->addAction("Copy Information"), "CopyInformation1");
  auto* save = Named(popup->addAction("Save Information to File"), "SaveInformationtoFile1");
  connect(clear, &QAction::triggered, this, [this] { app::ClearInformation1Click(ctx_.s); });
  connect(copy, &QAction::triggered, this, [this] {
    // Marks the whole log on screen; the handler itself is passed the session and not the memo.
    info_memo_->selectAll();
    app::CopyInformation1Click(ctx_.s);
  });
  connect(save, &QAction::triggered, this, [this] { app::SaveInfotoFile1Click(ctx_.s); });
  connect(info_memo_, &QPlainTextEdit::customContextMenuRequested, this,
          [this, popup](const QPoint& pos) { popup->popup(info_memo_->mapToGlobal(pos)); });
  col->addWidget(info_memo_, 1);

  auto* channels = new QHBoxLayout;
  for (int n = 0; n < session::kChannels; ++n)
    channels->addWidget(new ChannelPanel(ctx_, n, side), 1);
  col->addLayout(channels);
  return side;
}

// Makes the labels StatusPanel0 to StatusPanel3. The first three keep a stretch of 0, and the last
// takes the remaining width.
void TNXProgrammer::BuildStatusBar() {
  auto& c = ctx_.s.Ctl;
  auto* bar = Named(new QStatusBar(this), "StatusBar1");
  setStatusBar(bar);
  const int widths[] = {200, 200, 200, 50};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString("StatusPanel%1").arg(i));
    panel->setMinimumWidth(widths[i]);
    bar->addWidget(panel, i == 3 ? 1 : 0);
    // i is captured by value because each label needs its own index after the loop. c is a
    // reference into the session, so capturing it stays valid once this method has returned.
    ctx_.binder.Custom([panel, &c, i] {
      QString text = QString::fromStdString(c.StatusPanels[i]);
      // The callback runs again at later refreshes; setting the text only when it differs spares
      // the label needless work.
      if (panel->text() != text) panel->setText(text);
    });
  }
}

// Runs as a binder callback, so it must be cheap when nothing is new: shown_lines_ counts the
// lines already in the memo, and only those after it are added.
void TNXProgrammer::RefreshLog() {
  const auto& log = ctx_.s.Log;
  // The line count alone cannot reveal a clear. With 10 lines shown, a clear followed by 12 new
  // lines would look like 2 additions, leaving the old 10 on screen; the count of clears tells the
  // two apart.
  if (log.Clears() != shown_clears_) {
    shown_clears_ = log.Clears();
    shown_lines_ = 0;
    info_memo_->clear();
  }
  const auto& lines = log.Lines();
  const auto& kinds = log.Kinds();
  // Leaving here also keeps the scroll position, so an operator reading older lines is moved to
  // the end only when a new line arrives.
  if (shown_lines_ >= lines.size()) return;
  QTextCursor cursor(info_memo_->document());
  cursor.movePosition(QTextCursor::End);
  cursor.beginEditBlock();
  // Each run of lines of one kind goes in as one batch.
  for (size_t i = shown_lines_; i < lines.size();) {
    size_t end = i + 1;
    while (end < lines.size() && kinds[end] == kinds[i]) ++end;
    QStringList run;
    for (size_t k = i; k < end; ++k) run << QString::fromStdString(lines[k]);
    // Starts a new line before each run, except at the very first line, where it would leave an
    // empty line at the top.
    if (i > 0) cursor.insertBlock();
    cursor.insertText(run.join('\n'), KindFormat(kinds[i]));
    i = end;
  }
  // Closing the block lets the document update once for all runs. The scroll bar is read only
  // after that, so its maximum takes in the new lines.
  cursor.endEditBlock();
  shown_lines_ = lines.size();
  info_memo_->verticalScrollBar()->setValue(info_memo_->verticalScrollBar()->maximum());
}

// kOuterSize includes the window frame, but setFixedSize sets the inside only. If the frame adds 2
// by 30 pixels, the inside is made 2 narrower and 30 lower; before any frame exists the difference
// is zero and the inside gets the full size.
void TNXProgrammer::FitOuterSize() {
  const QSize frame = frameGeometry().size() - geometry().size();
  setFixedSize(kOuterSize - frame);
}

void TNXProgrammer::Centre() {
  if (QScreen* screen = this->screen()) {
    // Centres the window with its frame in the part of the screen left free by desktop panels.
    // Without a screen the window stays where it is.
    QRect outer = frameGeometry();
    outer.moveCenter(screen->availableGeometry().center());
    move(outer.topLeft());
  }
}

void TNXProgrammer::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window gets a show event each time it is shown again, for example after being hidden; the
  // start-up steps below belong to the first one only.
  if (shown_once_) return;
  shown_once_ = true;
  FitOuterSize();
  auto place = [this] {
    // A placing callback that is set and returns true has the last word; otherwise the window is
    // centred.
    if (!place_ || !place_()) Centre();
  };
  place();
  // A window manager adds its frame after the window is mapped; fit and place again then.
  QTimer::singleShot(300, this, [this, place, frame = frameGeometry().size() - geometry().size()] {
    if (frameGeometry().size() - geometry().size() == frame) return;
    FitOuterSize();
    place();
  });
  // Puts the focus where the key filter accepts Space and Enter, rather than on a control that
  // would take them.
  if (auto* panel = findChild<QWidget*>("Panel1")) panel->setFocus();
  // The order counts: the app's start-up step first, then the callback that follows it, then a
  // refresh that brings their changes to the widgets. The callback for a shown window comes last
  // and so finds them up to date.
  app::FormShow(ctx_.s);
  if (after_form_show_) after_form_show_();
  ctx_.ui.RefreshNow();
  if (on_shown_) on_shown_();
}

// May run twice for one exit. The first pass ignores the event and opens the question; after a
// Yes, exit_agreed_ is set and close() brings a second pass that skips it. Without a question the
// first pass goes straight through.
void TNXProgrammer::closeEvent(QCloseEvent* event) {
  if (!closed_ && !exit_agreed_) {
    if (const auto question = app::ExitQuestion(ctx_.s)) {
      event->ignore();
      AskToExit(Q(*question));
      return;
    }
  }
  if (!closed_) {
    // Set before FormClose, so that another close event arriving while it runs is accepted without
    // starting it again.
    closed_ = true;
    ctx_.ui.SetBoxesWait(true);
    app::FormClose(ctx_.s);
  }
  event->accept();
}

// Window-modal, so the channels' replies go on being handled while it waits; No, Escape
// and its close box keep the program open.
void TNXProgrammer::AskToExit(const QString& question) {
  // A second attempt to close updates the box already open instead of stacking another. The
  // visibility test is needed because a finished box is deleted a little later and can still be
  // found by name until then.
  if (auto* open = findChild<QMessageBox*>("ExitBox"); open && open->isVisible()) {
    open->setText(question);
    open->raise();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Question, QApplication::applicationName(), question,
                              QMessageBox::Yes | QMessageBox::No, this);
  box->setObjectName("ExitBox");
  box->setDefaultButton(QMessageBox::No);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [this, box] {
    // Testing for Yes alone treats every other way of ending the box as a No.
    if (box->clickedButton() != box->button(QMessageBox::Yes)) return;
    // Has to be set before close(), which runs closeEvent at once and would otherwise ask again.
    exit_agreed_ = true;
    close();
  });
  // Returns immediately; the answer is handled in the finished connection above, so nothing after
  // this call may rely on it.
  box->open();
}

}  // namespace nx::gui
