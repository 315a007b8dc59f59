#include "SorbeltCli.h"

int main(int argc, char** argv)
{
    return RunSorbeltCli(argc, argv);
}
