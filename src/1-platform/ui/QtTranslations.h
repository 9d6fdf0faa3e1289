#pragma once

// Qt's own texts (file and print dialogs, the right-click menu of text boxes,
// standard buttons) in Simplified Chinese, from Qt's installed translations.
namespace QtTranslations {

// Loads qtbase_zh_CN into the running application; false when the file is
// missing (the texts then stay English).
bool install();

} // namespace QtTranslations
