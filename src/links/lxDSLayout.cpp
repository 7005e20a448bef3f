/*
 * Copies the word, like and reverse-field layout of one words link to another, and the bytes field
 * size only where the target has cpBytes.
 */
#include "links/lxDSLayout.h"

namespace lexhound {

void CopyWordsLayout(const TlxWordsDataSetLink& from, TlxWordsDataSetLink& to) {
  to.SetWordFieldSize(from.WordFieldSize());
  to.SetLikeFieldSize(from.LikeFieldSize());
  to.SetReverseField(from.ReverseFieldHandle() != nullptr);
  if (to.Capabilities().Contains(TCapability::cpBytes)) to.SetBytesFieldSize(from.BytesFieldSize());
}

}  // namespace lexhound
