/*
 * Lets every step and save point pass, and keeps the usual wait.
 */
#include "FileFaults.h"

int FileStepFails(FileStep)
{
    return 0;
}

void PauseAt(SavePoint) {}

long LockWaitMilliseconds(long usual)
{
    return usual;
}
