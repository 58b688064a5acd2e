// The clip node's factory; setClipRect (which also sets the content size) and the
// scissored drawing come from the engine's clipping node.
#include "widgets/ClipNode.h"

ClipNode* ClipNode::create() {
    return engine::createAutoreleased<ClipNode>();
}
