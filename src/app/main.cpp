#include "Varno_U.h"
#include "application.h"

#include <exception>

int main(int argc, char** argv)
{
    try {
        TApplication app(argc, argv);
        CreateForms();
        Form1->show();
        app.exec();
        DestroyForms();
    } catch (const std::exception& error) {
        TApplication::ShowException(error);
    }
    return 0;
}
