// The program's entry: everything else starts in QuillfernApp::OnInit.
#include "quillfernapp.h"

wxIMPLEMENT_APP(QuillfernApp);
