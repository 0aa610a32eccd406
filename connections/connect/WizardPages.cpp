/*
 * Computes the wizard's next and previous page numbers, jumping between pages 1 and 4 for a custom
 * string.
 */
#include "connections/connect/WizardPages.h"

#include <algorithm>

namespace WizardPages {

int next(int page, int choice)
{
    if (choice == CustomString && page == 1)
        return 4;
    return page + 1;
}

int previous(int page, int choice)
{
    if (choice == CustomString && page == 4)
        return 1;
    return std::max(0, page - 1);
}

} // namespace WizardPages
