// The program's entry: everything else starts in QuillfernApp::OnInit.
#include "quillfernapp.h"

#include "Guardian.h"
#include "Leftovers.h"

wxIMPLEMENT_APP_NO_MAIN(QuillfernApp);

int main(int argc, char** argv)
{
    // First of all, while the program runs one thread: the guardian that
    // finishes what an abrupt end leaves undone.
    Guardian::Start(Leftovers::NoteHowLeft);
    return wxEntry(argc, argv);
}
