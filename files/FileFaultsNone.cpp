/*
 * Lets each step of a save go ahead, simulating no failure.
 */
#include "FileFaults.h"

int FileStepFails(FileStep)
{
    return 0;
}
