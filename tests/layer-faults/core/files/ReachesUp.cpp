// A helper below the window that reaches up into it: the layer check must refuse it.
#include "ui/Unit1.h"
