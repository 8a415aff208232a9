#include "ui/Unit1.h"

#include "core/files/ExportFile.h"
#include "core/monitor/ReceivedLine.h"
#include "protocol/AddressEncoding.h"
#include "ui/Dialogs.h"
#include "ui/ListExport.h"
#include "ui/TextToInt.h"
#include "ui_Unit1.h"

#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <array>
#include <cstdint>
#include <utility>

namespace
{

// The listed lines that share one block of Memo1: eight cost the document a third of what they cost in blocks of
// their own, and a block is laid out whole once any of it shows, so a few more lines only add layout.
constexpr qsizetype LinesPerMemoBlock = 8;

} // namespace

void TfrmMain::connectTestPage()
{
    connect(ui->Button12, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::Button12Click); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { guarded(&TfrmMain::Button1Click); });
    // Building a line cannot fail short of memory, so the read path, run for every datagram of a flood,
    // skips the guard.
    connect(&UDPServer, &net::UdpEndpoint::datagramReceived, this, &TfrmMain::UDPServerUDPRead);
    connect(&UDPServer, &net::UdpEndpoint::drainFinished, this, [this] { memoFrames.request(); });

    // The list grows by floods of lines: an undo history would keep a copy of every one of them.
    ui->Memo1->setUndoRedoEnabled(false);
    // Listed lines hold digits, commas and Latin letters, which need no shaping: laying them out is a third cheaper.
    QFont font = ui->Memo1->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    ui->Memo1->setFont(font);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* N1 = PopupMenu1->addAction(tr("清除数据"));
    N1->setObjectName(QStringLiteral("N1"));
    QAction* N2 = PopupMenu1->addAction(tr("导出成文件"));
    N2->setObjectName(QStringLiteral("N2"));
    connect(N1, &QAction::triggered, this, [this] { guarded(&TfrmMain::N1Click); });
    connect(N2, &QAction::triggered, this, [this] { guarded(&TfrmMain::N2Click); });
    ui->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->Memo1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu1->popup(ui->Memo1->viewport()->mapToGlobal(at)); });
}

void TfrmMain::Button12Click()
{
    DisplayByteCount = gui::TextToInt(ui->edtNum->text());
    const std::array<const QLineEdit*, 10> valueFields
        = { ui->edt1, ui->edt2, ui->edt3, ui->edt4, ui->edt5, ui->edt6, ui->edt7, ui->edt8, ui->edt9, ui->edt10 };
    std::array<std::uint8_t, valueFields.size()> TestDatagram {};
    for (std::size_t k = 0; k < valueFields.size(); ++k)
        TestDatagram[k] = protocol::LowByte(gui::TextToInt(valueFields[k]->text()));
    const int count = gui::TextToInt(ui->cmbData->currentText());
    const int port = gui::TextToInt(ui->edtPort->text());
    const QString host = ui->edtIP->text();
    UDPServer.send(host, port, TestDatagram.data(), static_cast<std::size_t>(count));
}

// Runs for every datagram; the line waits in pendingLines, and LbNum for the count, until Memo1 takes them
// at the end of the frame: every handler lists them first, and the memo and its label are costly to touch
// 100,000 times a second.
void TfrmMain::UDPServerUDPRead(const net::ReceivedDatagram& datagram)
{
    if (!ui->ChOK->isChecked())
        return;
    const core::ReceiveCopy copy = core::CopyReceived(datagram.data);
    const QString data = core::DataText(copy, DisplayByteCount);
    if (ui->ch1->isChecked())
        pendingLines << data;
    else
        pendingLines << core::SenderLine(datagram.senderAddress, datagram.senderPort, datagram.localPort, data);
    ++ReceivedCount;
}

// One edit per frame: the document, its layout and the view are touched once for all lines of the frame, and
// the plain text layout lays out only the new blocks. Each line ends with a line break, so the next one starts
// on the empty last line. A block costs the document far more than its characters do, so the lines share blocks,
// a few at a time, ended by line separators: they show, select and export as the lines they are.
void TfrmMain::appendReceivedLines()
{
    if (pendingLines.isEmpty() || exportReadsMemo)
        return;
    QTextCursor end(ui->Memo1->document());
    end.movePosition(QTextCursor::End);
    // The operator may have typed at the end; listed lines still start on a line of their own.
    const bool lastLineTyped = end.block().length() > 1;
    qsizetype length = pendingLines.size() + 1;
    for (const QString& line : std::as_const(pendingLines))
        length += line.size();
    QString text;
    text.reserve(length);
    if (lastLineTyped)
        text += QLatin1Char('\n');
    for (qsizetype i = 0; i < pendingLines.size(); ++i) {
        text += pendingLines[i];
        const bool blockEnds = (i + 1) % LinesPerMemoBlock == 0 || i + 1 == pendingLines.size();
        text += blockEnds ? QChar(u'\n') : QChar(QChar::LineSeparator);
    }
    pendingLines.clear();
    end.beginEditBlock();
    end.insertText(text);
    end.endEditBlock();
    QScrollBar* scroll = ui->Memo1->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    ui->LbNum->setText(QString::number(ReceivedCount));
}

void TfrmMain::Button1Click()
{
    ReceivedCount = 0;
    ui->LbNum->setText(QStringLiteral("0"));
    ui->Memo1->clear();
}

void TfrmMain::N1Click()
{
    ui->Memo1->clear();
}

void TfrmMain::N2Click()
{
    const QString chosen = dialogs.askSaveFileName(SaveDialog1FileName);
    if (chosen.isEmpty())
        return;
    SaveDialog1FileName = core::ExportFileName(chosen);
    // The export reads Memo1 as it is now: nobody edits it meanwhile, and the lines received meanwhile are
    // listed once it is done, from the event loop, since an error of the export may be on its way to the operator.
    exportReadsMemo = true;
    ui->Memo1->setReadOnly(true);
    const auto release = qScopeGuard([this] {
        ui->Memo1->setReadOnly(false);
        exportReadsMemo = false;
        QTimer::singleShot(0, this, [this] { memoFrames.request(); });
    });
    gui::ExportList(*ui->Memo1->document(), SaveDialog1FileName, dialogs);
}
