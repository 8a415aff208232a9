#include "Unit1.h"

void TfrmMain::connectDevicePage()
{
}

void TfrmMain::cmbTypeChange()
{
}

void TfrmMain::SpeedButton1Click()
{
}
