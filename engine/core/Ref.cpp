/*
 * Each object takes a table slot when built and returns it when destroyed.
 */
#include "engine/core/Ref.h"

namespace dl {

EngineObject::EngineObject() : table_(&EngineContext::Current().Objects()) {
    slotIndex_ = table_->Add(this, slotGeneration_);
}
EngineObject::~EngineObject() { table_->Remove(slotIndex_); }

}  // namespace dl
