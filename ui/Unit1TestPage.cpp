#include "Unit1.h"

void TfrmMain::connectTestPage()
{
}

void TfrmMain::Button12Click()
{
}

void TfrmMain::UDPServerUDPRead(const ReceivedDatagram&)
{
}

void TfrmMain::appendReceivedLines()
{
}

void TfrmMain::Button1Click()
{
}

void TfrmMain::N1Click()
{
}

void TfrmMain::N2Click()
{
}
