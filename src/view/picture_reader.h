#pragma once
// The toolkit's picture readers, for a picture file that does not hold PNG data: its format
// is found from its content. Handed to platform::FilePictureSource by the program, which
// reads the file (the toolkit never opens it by a name it may not be able to spell).
#include <string>

#include "forms/services.h"

namespace forms::qt {

forms::LoadedPicture ReadPictureWithToolkit(const std::string& bytes, const std::string& native,
                                            const std::string& path);

}  // namespace forms::qt
