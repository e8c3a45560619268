// RecordWatcher: prints what the sample world's screens show of the player's records, beside
// WorldWatcher's screen lines: the map's level panel once its count has counted up ("panel texts
// W L M COUNT TIME", its gem count against the threshold, the time objective's target and best),
// each finished map's stored record as its results show ("record W L M completed C collected N
// purse P", P the gems the market offers to spend) and the results window's texts once all its
// entries have played ("results texts W L M attempts A time T best B gems G").
#pragma once
#include "api/core/MonoBehaviour.h"

class GameDirector;
class LevelAddress;

class RecordWatcher final : public RederEngine::MonoBehaviour
{
    REDER_CLASS(RecordWatcher, RederEngine::MonoBehaviour);

    void Start();
    void Update();

private:
    void PollPanel();
    void PollResults();

    Ref<GameDirector> director;
    // The address whose panel was printed; cleared once the panel hides.
    Ref<LevelAddress> panelShown;
    // The results window is on screen, and its texts were printed.
    bool resultsShown;
    bool resultsPrinted;
};
