// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

// Passes the command line on and returns runApplication's result as exit status.
int main(int argc, char** argv) {
    return qm::runApplication(argc, argv);
}
