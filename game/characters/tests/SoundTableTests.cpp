// The sound table's guards; playing needs the audio engine, which this world does not run.
#include "game/characters/SoundTable.h"
#include "game/characters/tests/CharacterWorld.h"

namespace CharacterTests
{
TEST_F(CharacterWorldTest, ASoundTableRefusesAMissingTableOrEntryBeforeTouchingTheSource)
{
    EXPECT_FALSE(SoundTable::AssignClip(nullptr, nullptr, 0));
    Ref<SoundTable> table = Cast<SoundTable>(RederEngine::ScriptableObject::CreateInstance(RederEngine::TypeOfClass<SoundTable>()));
    EXPECT_FALSE(SoundTable::AssignClip(table, nullptr, 0)) << "no entries";
    table->entries = System::Array<SoundTableEntry>::New(1);
    (*table->entries)[0] = New<SoundTableEntry>();
    EXPECT_FLOAT_EQ((*table->entries)[0]->volume, 1.0f);
    for (const int32_t index : {-1, 1})
        EXPECT_FALSE(SoundTable::AssignClip(table, nullptr, index)) << index;
}
} // namespace CharacterTests
