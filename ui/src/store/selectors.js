const field = (name) => (state) => state.common.common[name];

export const selectFullscreen = field('fullscreen');
export const selectCurrentPage = field('currentPage');
export const selectCurrentPageLoading = field('currentPageLoading');
export const selectPageProps = field('pageProps');
export const selectCurrentAnime = field('currentAnime');
export const selectCurrentEpisodes = field('currentEpisodes');
export const selectCurrentEpisode = field('currentEpisode');
export const selectCurrentTranslation = field('currentTranslation');
export const selectPlayerMessage = field('playerMessage');
export const selectHomePageLists = field('homePageLists');
export const selectUserInfo = field('userInfo');
export const selectInternetInfo = field('internetInfo');
