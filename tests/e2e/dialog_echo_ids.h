// Control identifiers of the terminal test's own dialog.
#pragma once

#define IDC_NAME 101
#define IDC_PRESS 102
#define IDC_STATUS 103
