// "Options...": captions, scan order, paging and the PDF.
#include "main1/main1.h"

#include "widgets/modal.h"
#include "widgets/optionsdialog.h"

void TForm1::OptionsBtnClick()
{
    OptionsDialog dialog(this);
    dialog.setOptions(Extras);
    // They apply from the next GO, "Add files" or SAVE; the settings file
    // takes them with the others when the window closes.
    if (Modal::exec(dialog) == QDialog::Accepted)
        Extras = dialog.options();
}
