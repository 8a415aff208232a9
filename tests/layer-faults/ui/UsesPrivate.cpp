// The window reaching into another folder's private header: the layer check must refuse it.
#include "core/text/GbkSystemConverter.h"
