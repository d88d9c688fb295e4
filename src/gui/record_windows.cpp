/*
 * Adds the production-record entry to the File menu and ties the record writer's two signals to
 * the shell: the count of waiting rows drives a status-bar label, and messages go to the
 * information log. It has to be called before the writer is started, or messages sent during the
 * start reach nobody.
 */
#include "gui/record_windows.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>

#include "base/text.h"
#include "gui/record_form.h"
#include "gui/widget_helpers.h"
#include "records/record_texts.h"
#include "session/log_lines.h"

namespace nx::gui {

void BuildRecordWindows(ShellContext& ctx, TNXProgrammer& w, records::RecordWriter& writer,
                        const records::RecordTarget& target) {
  // Under File, before "View Data Buffer".
  auto* file = w.findChild<QMenu*>("File1");
  auto* action = new QAction(Q(NX_TR("gui", "生产记录")), &w);
  action->setObjectName("ProductionRecords1");
  file->insertAction(w.Action("ViewDataBuffer1"), action);

  // Made when first asked for: the start of the program never waits for a database.
  QObject::connect(action, &QAction::triggered, &w,
                   [&ctx, &w, target, form = QPointer<TRecordForm>()]() mutable {
                     // The pointer is kept inside the closure, hence the mutable lambda. It
                     // becomes null when the form is destroyed, and the next click then builds a
                     // new one.
                     if (!form) form = new TRecordForm(ctx, target, &w);
                     form->show();
                     form->raise();
                     form->activateWindow();
                     form->Reload();
                   });

  auto* waiting = new QLabel(w.statusBar());
  waiting->setObjectName("StatusPanelRecords");
  waiting->hide();
  w.statusBar()->addPermanentWidget(waiting);
  QObject::connect(&writer, &records::RecordWriter::WaitingChanged, waiting, [waiting](qint64 n) {
    waiting->setText(records::text::Waiting(n));
    // At n = 0 the label is hidden again.
    waiting->setVisible(n > 0);
  });
  QObject::connect(&writer, &records::RecordWriter::Message, &w, [&ctx](const QString& text) {
    session::AddInfoLine(ctx.s, text.toStdString());
  });
}

}  // namespace nx::gui
