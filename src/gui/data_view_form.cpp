/*
 * Shows one screen of the data buffer as text and offers paging, a jump to an address, search,
 * byte edits and undo. The work is done by form_, and the text comes from the DataViewMemo lines
 * in the session. Each command therefore runs in two steps: first the form_ method, then ShowMemo,
 * which copies lines and note into the widgets and has MarkCursor select the bytes form_ reports.
 * Keys take the same path through FormKeyDown.
 */
#include "gui/data_view_form.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/gui_texts.h"
#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

// Keys without a paging meaning become Other and still go to form_, whose answer decides whether
// Qt handles them as usual.
data::ViewKey ViewKeyOf(int key) {
  switch (key) {
    case Qt::Key_PageUp:
      return data::ViewKey::PageUp;
    case Qt::Key_PageDown:
      return data::ViewKey::PageDown;
    case Qt::Key_Up:
      return data::ViewKey::Up;
    case Qt::Key_Down:
      return data::ViewKey::Down;
    case Qt::Key_Home:
      return data::ViewKey::Home;
    case Qt::Key_End:
      return data::ViewKey::End;
    default:
      return data::ViewKey::Other;
  }
}

}  // namespace

TDataViewForm::TDataViewForm(ShellContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), form_(ctx.s) {
  setObjectName("DataViewForm");
  setWindowTitle("View Data Buffer Form");

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 8);
  // As wide as the memo's 16 columns, as high as the rows below it need in either language.
  col->setSizeConstraint(QLayout::SetFixedSize);
  memo_ = Named(new QTextEdit(this), "DataViewMemo");
  memo_->setReadOnly(true);
  memo_->setFixedSize(647, 577);
  memo_->setLineWrapMode(QTextEdit::NoWrap);
  memo_->setAcceptRichText(false);
  // "宋体" keeps ASCII at a fixed width; the CJK monospace face stands in for it.
  QFont font;
  font.setFamilies({"SimSun", "Noto Sans Mono CJK SC", "DejaVu Sans Mono", "Monospace"});
  font.setStyleHint(QFont::Monospace);
  // Set in pixels because the memo has a fixed pixel size; a point size would grow with the
  // screen's DPI and push rows out of view.
  font.setPixelSize(16);
  memo_->setFont(font);
  memo_->setStyleSheet("QTextEdit { color: blue; }");
  col->addWidget(memo_);

  auto* row = new QHBoxLayout;
  row->setContentsMargins(12, 0, 12, 0);
  auto* label = Named(new QLabel("GOTO: ", this), "Label1");
  label->setStyleSheet("color: blue;");
  row->addWidget(label);
  edit_addr_ = Named(new QLineEdit(this), "EditAddr");
  edit_addr_->setFixedWidth(110);
  row->addWidget(edit_addr_);
  auto* go = Named(new QPushButton("GO", this), "BitBtnGo");
  go->setAutoDefault(false);
  row->addWidget(go);
  row->addStretch(1);
  auto* up = Named(new QPushButton("Page Up", this), "BitBtnPagUp");
  auto* down = Named(new QPushButton("Page Down", this), "BitBtnPagDw");
  auto* ok = Named(new QPushButton("OK", this), "BitBtn3");
  up->setAutoDefault(false);
  down->setAutoDefault(false);
  row->addWidget(up);
  row->addWidget(down);
  row->addSpacing(16);
  row->addWidget(ok);
  col->addLayout(row);

  auto* tools = new QHBoxLayout;
  tools->setContentsMargins(12, 0, 12, 0);
  tools->addWidget(new QLabel(Q(text::kFindLabel), this));
  edit_find_ = Named(new QLineEdit(this), "EditFind");
  edit_find_->setFixedWidth(130);
  tools->addWidget(edit_find_);
  find_hex_ = Named(new QCheckBox(Q(text::kFindHex), this), "ChkFindHex");
  tools->addWidget(find_hex_);
  auto* find = Named(new QPushButton(Q(text::kFindNext), this), "BitBtnFind");
  tools->addWidget(find);
  tools->addStretch(1);
  note_ = Named(new QLabel(this), "LabelViewNote");
  note_->setStyleSheet("color: blue;");
  tools->addWidget(note_);
  col->addLayout(tools);

  auto* edits = new QHBoxLayout;
  edits->setContentsMargins(12, 0, 12, 0);
  edits->addWidget(new QLabel(Q(text::kEditLabel), this));
  edit_bytes_ = Named(new QLineEdit(this), "EditBytes");
  edit_bytes_->setFixedWidth(110);
  edits->addWidget(edit_bytes_);
  auto* write = Named(new QPushButton(Q(text::kEditWrite), this), "BitBtnWrite");
  auto* undo = Named(new QPushButton(Q(text::kEditUndo), this), "BitBtnUndo");
  edits->addWidget(write);
  edits->addWidget(undo);
  edits->addStretch(1);
  col->addLayout(edits);
  for (QPushButton* b : {find, write, undo}) b->setAutoDefault(false);

  // The edit keeps its own text between showings; only the memo is refreshed by the core.
  edit_addr_->setText(QString::fromStdString(ctx_.s.Ctl.EditAddr.Text));
  connect(edit_addr_, &QLineEdit::textEdited, this,
          [this](const QString& t) { ctx_.s.Ctl.EditAddr.Text = t.toStdString(); });
  connect(go, &QPushButton::clicked, this, [this] {
    form_.BitBtnGoClick();
    ShowMemo();
  });
  connect(up, &QPushButton::clicked, this, [this] {
    form_.BitBtnPagUpClick();
    ShowMemo();
  });
  connect(down, &QPushButton::clicked, this, [this] {
    form_.BitBtnPagDwClick();
    ShowMemo();
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The search and edit steps take no arguments: what is typed reaches form_ through this
  // reference to its own record, updated at every change.
  auto& typed = form_.Typed();
  find_hex_->setChecked(typed.FindHex);
  connect(edit_find_, &QLineEdit::textChanged, this,
          [&typed](const QString& t) { typed.Find = t.toStdString(); });
  connect(find_hex_, &QCheckBox::toggled, this, [&typed](bool on) { typed.FindHex = on; });
  connect(edit_bytes_, &QLineEdit::textChanged, this,
          [&typed](const QString& t) { typed.Bytes = t.toStdString(); });
  // Makes a slot from a form_ method, so that the memo is redrawn after each step.
  auto run = [this](void (data::DataViewForm::*step)()) {
    return [this, step] {
      (form_.*step)();
      ShowMemo();
    };
  };
  connect(find, &QPushButton::clicked, this, run(&data::DataViewForm::BitBtnFindClick));
  connect(edit_find_, &QLineEdit::returnPressed, this, run(&data::DataViewForm::BitBtnFindClick));
  connect(write, &QPushButton::clicked, this, run(&data::DataViewForm::BitBtnWriteClick));
  connect(edit_bytes_, &QLineEdit::returnPressed, this, run(&data::DataViewForm::BitBtnWriteClick));
  connect(undo, &QPushButton::clicked, this, run(&data::DataViewForm::BitBtnUndoClick));

  // Keys reach the paging from the memo and both paging buttons, as from the form.
  for (QWidget* w :
       {static_cast<QWidget*>(memo_), static_cast<QWidget*>(up), static_cast<QWidget*>(down)}) {
    w->installEventFilter(this);
  }
  // A hidden window needs no redraw here, since showEvent fills the memo when it opens.
  ctx_.binder.Custom([this] {
    if (isVisible()) ShowMemo();
  });
}

void TDataViewForm::ShowMemo() {
  const auto& lines = ctx_.s.Ctl.DataViewMemo.Lines;
  QStringList text;
  text.reserve(static_cast<int>(lines.size()));
  for (const auto& l : lines) text << QString::fromStdString(l);
  // Set ahead of the early return below, because the note can change while the lines stay the
  // same.
  note_->setText(Q(form_.Note()));
  const QString joined = text.join('\n');
  // Replacing equal text would rebuild the document at every refresh for nothing. The marked bytes
  // may still have moved, so the selection is renewed.
  if (memo_->toPlainText() == joined) {
    MarkCursor();
    return;
  }
  memo_->setPlainText(joined);
  // 宋体 at 16 px puts the header and 32 lines in the memo's height; the stand-in face
  // has more leading, so the lines are set 17 px apart.
  QTextBlockFormat spacing;
  // The header and 32 lines take 33 * 17 = 561 of the memo's 577 pixels. The format is applied
  // after setPlainText, which replaces the blocks that carry it.
  spacing.setLineHeight(17, QTextBlockFormat::FixedHeight);
  QTextCursor all(memo_->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(spacing);
  MarkCursor();
}

void TDataViewForm::MarkCursor() {
  const uint32_t offset = ctx_.s.Data.ViewOffset;
  const uint32_t first = form_.Cursor();
  const uint32_t count = form_.Marked();
  QTextCursor mark(memo_->document());
  // With nothing marked, or the first marked byte off the screen, the cursor goes to the start of
  // the text and no selection remains. The test first < offset must precede the subtraction, which
  // would wrap in unsigned arithmetic.
  if (count == 0 || first < offset || first - offset >= data::DataViewForm::kScreen) {
    memo_->setTextCursor(mark);
    return;
  }
  // Line 0 is the header; a line is "0x%08x " and then " %02x " per byte.
  auto place = [&](uint32_t adr, QTextCursor::MoveMode mode, int extra) {
    // With offset 0x100 and adr 0x123, at is 35: block 3, byte 3 of its line, column 11 + 12 + 1 =
    // 24, the first digit of that byte. An extra of 2 lands behind its second digit.
    const uint32_t at = adr - offset;
    const QTextBlock line = memo_->document()->findBlockByNumber(static_cast<int>(at / 16 + 1));
    mark.setPosition(line.position() + 11 + 4 * static_cast<int>(at % 16) + 1 + extra, mode);
  };
  // A mark running past the screen is cut at its last byte: offset 0x100, first 0x2FE and count 4
  // give 0x2FF instead of 0x301.
  const uint32_t last = std::min(first + count - 1, offset + data::DataViewForm::kScreen - 1);
  place(first, QTextCursor::MoveAnchor, 0);
  place(last, QTextCursor::KeepAnchor, 2);
  memo_->setTextCursor(mark);
}

void TDataViewForm::ShowAt(uint32_t adr) {
  // The position is set first; the window is then opened by the same command as the menu entry.
  form_.ShowAt(adr);
  data::ViewDataBuffer1Click(ctx_.s);
}

void TDataViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  form_.FormShow();
  ShowMemo();
}

bool TDataViewForm::FormKeyDown(int key) {
  // False means the key was not used, and the callers then pass it on to Qt.
  if (!form_.FormKeyDown(ViewKeyOf(key))) return false;
  ShowMemo();
  return true;
}

bool TDataViewForm::eventFilter(QObject* watched, QEvent* event) {
  // Filtered before the widget sees it: the memo would scroll its own text and the buttons would
  // move the focus on arrow keys. The type test comes first because the cast holds for key events
  // alone.
  if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDataViewForm::keyPressEvent(QKeyEvent* event) {
  // Reached by keys the focused control ignores, such as Page Down in a line edit; Home and End
  // there move the edit's own cursor.
  if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

}  // namespace nx::gui
