// A rule that reaches into a window.
#include "customers/KHedit_big.h"

int probe()
{
    return sizeof(KHedit_big);
}
