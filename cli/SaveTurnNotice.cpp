/*
 * Puts a turn notice into one message about the path: a wait states its limit, taken from
 * kLockWaitSeconds, and a save without a lock names the check it still makes.
 */
#include "SaveTurnNotice.h"

#include <string>

#include "CliMessage.h"

void ReportSaveTurn(TurnNotice what, const char* path)
{
    switch (what) {
    case TurnNotice::Waiting:
        ReportCliMessage(path, "another process is saving it; waiting up to " + std::to_string(kLockWaitSeconds) +
                                   " seconds for it to finish");
        return;
    case TurnNotice::Unlocked:
        ReportCliMessage(path, "its file system takes no lock, so a save of it by another process at the same "
                               "moment is not held off; saving it with the check that it is still the one read");
        return;
    }
}
