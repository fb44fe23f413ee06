#include "ProgramProcess.h"

#include <sys/wait.h>

bool Ended(pid_t pid, int* status)
{
    return waitpid(pid, status, WNOHANG) == pid;
}
