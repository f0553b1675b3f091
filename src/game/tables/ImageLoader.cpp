// The game's image table loader, enlisted in the process-wide registry when the program starts.
#include "game/tables/ImageLoader.h"

namespace TarnExcel
{

namespace
{

ImageLoader images;

} // namespace

} // namespace TarnExcel
