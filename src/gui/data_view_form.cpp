#include "gui/data_view_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/widget_helpers.h"

namespace nx::gui {

namespace {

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
  setFixedSize(647, 642);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 8);
  memo_ = Named(new QTextEdit(this), "DataViewMemo");
  memo_->setReadOnly(true);
  memo_->setFixedSize(647, 577);
  memo_->setLineWrapMode(QTextEdit::NoWrap);
  memo_->setAcceptRichText(false);
  // "宋体" keeps ASCII at a fixed width; the CJK monospace face stands in for it.
  QFont font;
  font.setFamilies({"SimSun", "Noto Sans Mono CJK SC", "DejaVu Sans Mono", "Monospace"});
  font.setStyleHint(QFont::Monospace);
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

  // Keys reach the paging from the memo and both paging buttons, as from the form.
  for (QWidget* w :
       {static_cast<QWidget*>(memo_), static_cast<QWidget*>(up), static_cast<QWidget*>(down)}) {
    w->installEventFilter(this);
  }
  ctx_.binder.Custom([this] {
    if (isVisible()) ShowMemo();
  });
}

void TDataViewForm::ShowMemo() {
  const auto& lines = ctx_.s.Ctl.DataViewMemo.Lines;
  QStringList text;
  text.reserve(static_cast<int>(lines.size()));
  for (const auto& l : lines) text << QString::fromStdString(l);
  const QString joined = text.join('\n');
  if (memo_->toPlainText() == joined) return;
  memo_->setPlainText(joined);
  // 宋体 at 16 px puts the header and 32 lines in the memo's height; the stand-in face
  // has more leading, so the lines are set 17 px apart.
  QTextBlockFormat spacing;
  spacing.setLineHeight(17, QTextBlockFormat::FixedHeight);
  QTextCursor all(memo_->document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(spacing);
}

void TDataViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  form_.FormShow();
  ShowMemo();
}

bool TDataViewForm::FormKeyDown(int key) {
  if (!form_.FormKeyDown(ViewKeyOf(key))) return false;
  ShowMemo();
  return true;
}

bool TDataViewForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(event)->key())) {
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDataViewForm::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event->key())) QDialog::keyPressEvent(event);
}

}  // namespace nx::gui
