#include "Unit1.h"

void TfrmMain::connectServerPage()
{
}

void TfrmMain::sbUpdateIPClick()
{
}
