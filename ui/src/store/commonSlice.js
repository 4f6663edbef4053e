import { createSlice } from '@reduxjs/toolkit';

export const initialCommonState = {
  fullscreen: false,
  currentPage: 'index',
  currentPageLoading: 'index',
  pageProps: {},
  currentAnime: undefined,
  currentEpisodes: undefined,
  currentEpisode: undefined,
  currentTranslation: undefined,
  playerMessage: undefined,
  homePageLists: [],
  userInfo: undefined,
  internetInfo: undefined,
};

// Payloads are stored as they come: no copies, no checks.
const assign = (field) => (state, action) => {
  state.common[field] = action.payload;
};

const commonSlice = createSlice({
  name: 'common',
  initialState: { common: initialCommonState },
  reducers: {
    setFullscreen: assign('fullscreen'),
    setPage(state, action) {
      state.common.currentPage = 'loading';
      state.common.currentPageLoading = action.payload;
    },
    setPage2: assign('currentPage'),
    setPageProps: assign('pageProps'),
    setCurrentAnime: assign('currentAnime'),
    setCurrentEpisodes: assign('currentEpisodes'),
    setCurrentEpisode: assign('currentEpisode'),
    setCurrentTranslation: assign('currentTranslation'),
    setPlayerMessage: assign('playerMessage'),
    addHomeBlock(state, action) {
      const block = action.payload;
      if (block === null || typeof block !== 'object') {
        throw new TypeError('addHomeBlock needs a block object with a title');
      }
      // The title is the block's key: a newer block of the same title replaces the old one at the end.
      const kept = state.common.homePageLists.filter((existing) => existing.title !== block.title);
      kept.push(block);
      state.common.homePageLists = kept;
    },
    setUserInfo: assign('userInfo'),
    setInternetInfo: assign('internetInfo'),
  },
});

export const {
  setFullscreen,
  setPage,
  setPage2,
  setPageProps,
  setCurrentAnime,
  setCurrentEpisodes,
  setCurrentEpisode,
  setCurrentTranslation,
  setPlayerMessage,
  addHomeBlock,
  setUserInfo,
  setInternetInfo,
} = commonSlice.actions;

export const commonReducer = commonSlice.reducer;

/** The home page without page parameters: the title bar's home button, and the way back from a page that failed to draw. */
export const goHome = () => (dispatch) => {
  dispatch(setPage('index'));
  dispatch(setPageProps(undefined));
};
