import { fetchAvailability } from '../../api/sources.js';
import { useRequest } from '../../api/useRequest.js';

/**
 * The availability list of the title, asked for each time a list panel opens (the panel
 * mounts anew). Until it answers, and after a failure, it is empty: no badges.
 */
export function useAvailability(titleId) {
  const { data } = useRequest(titleId ?? null, (signal, id) =>
    fetchAvailability(id, { signal }).catch((error) => {
      if (!error?.aborted) console.error('Availability list failed to load:', error);
      throw error;
    }),
  );
  return data ?? [];
}
