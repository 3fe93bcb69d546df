#include "mapdata/map_data.h"

namespace kv {

MapData map;

}  // namespace kv
