#include "FileFaults.h"

int FileStepFails(FileStep)
{
    return 0;
}

void PauseAt(SavePoint) {}
